/*
 * Resamples a plain bottom-up 24-bit bitmap to w x h by stepping through the source at 100 / sx
 * and 100 / sy pixels and mixing the four pixels around each point bilinearly. When either scale
 * is at most 50 and a point lands on a whole pixel, those four pixels are averaged instead.
 */
#include "image/Resample.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace imagefilter
{

ImageBuffer Resample24(ByteView picture, int w, int h, double sx, double sy)
{
    dib::Layout in;
    if (!dib::ReadLayout(picture, in) || !dib::IsPlain(in) || in.bitCount != 24 || sx <= 0 ||
        sy <= 0)
        return {};
    ImageBuffer out = dib::NewDib24(w, h);
    if (out.size() < 54)
        return {};
    const int W = in.width;
    const int H = in.height;
    const bool reduction = sx <= 50 || sy <= 50;
    // Source pixel (column, row from the top).
    auto px = [&](int x, int y)
    { return picture.data() + in.bitsOffset + in.rowBytes * (H - 1 - y) + 3 * x; };
    // sx 50 steps two source pixels per output pixel.
    const double stepX = 1 / (sx * 0.01);
    const double stepY = 1 / (sy * 0.01);
    const std::size_t rowBytes = dib::RowBytes(w, 24);
    std::vector<BYTE> row(rowBytes);
    double yPos = 0;
    for (int i = 0; i < h; ++i, yPos += stepY)
    {
        int j = static_cast<int>(yPos);
        double t = yPos - j;
        // Points at or past the last row are pinned there: j = H - 2 with t = 1 selects row H - 1.
        if (j >= H - 1)
            j = H - 2, t = 1;
        std::fill(row.begin(), row.end(), 0);
        double xPos = 0;
        for (int k = 0; k < w; ++k, xPos += stepX)
        {
            int l = static_cast<int>(xPos);
            double u = xPos - l;
            if (l >= W - 1)
                l = W - 2, u = 1;
            // A picture one pixel wide or high repeats its only column or row.
            const int l0 = std::max(l, 0), l1 = std::min(l + 1, W - 1);
            const int j0 = std::max(j, 0), j1 = std::min(j + 1, H - 1);
            const BYTE* a = px(l0, j0);
            const BYTE* b = px(l1, j0);
            const BYTE* c = px(l0, j1);
            const BYTE* d = px(l1, j1);
            BYTE* target = row.data() + 3 * k;
            // The first row and column always interpolate; at u = t = 0 that gives pixel a itself.
            const bool average = reduction && u == 0 && t == 0 && k != 0 && i != 0;
            for (int n = 0; n < 3; ++n)
            {
                if (average)
                    target[n] = static_cast<BYTE>((a[n] + b[n] + c[n] + d[n]) / 4);
                else
                {
                    const double v = a[n] + u * (b[n] - a[n]) + t * (c[n] - a[n]) +
                                     u * t * (d[n] - b[n] - c[n] + a[n]) + 0.5;
                    target[n] = static_cast<BYTE>(std::clamp(static_cast<int>(v), 0, 255));
                }
            }
        }
        // Rows start 54 bytes in, past the file and info headers; output row i from the top goes
        // to h - 1 - i.
        std::memcpy(out.data() + 54 + rowBytes * (h - 1 - i), row.data(), rowBytes);
    }
    return out;
}

} // namespace imagefilter
