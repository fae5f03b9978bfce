/*
 * Filters pictures held as bitmap file buffers and returns a new buffer each time: a colour effect
 * (grey, tinted grey or negative, then contrast and brightness), a photo effect that stretches the
 * grey levels of a cropped area, and conversion to 1 bit by threshold, edges, error diffusion or
 * ordered dither. Each entry point reads the layout with dib::ReadLayout and gives an empty buffer
 * when the picture is not plain or its depth does not fit. PhotoEffect converts to 24 bits and
 * crops; PhotoFilter then measures the crop's levels with MeasurePhotoLevels and remaps them with
 * MapPhotoLevel; the result is pasted back over a button-face background. MonochromeConvert first
 * works out a grey value for every pixel and then sets the output bits row by row.
 */
#include "image/ImageFilters.h"

#include "image/Bytes.h"

#include "gdi/GdiConstants.h"
#include "gdi/SysColors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

using namespace imagebytes;

namespace
{
// Nine rows picked by PhotoTableRow; an index outside 0..8 falls back to row 4.
constexpr imagefilter::PhotoRow kPhotoTable[9] = {
    {127, 1, 1, 60}, {159, 1, 1, 60},   {191, 1, 1, 60},   {127, 5, 5, 40},  {159, 5, 5, 40},
    {191, 5, 5, 40}, {127, 10, 10, 20}, {159, 10, 10, 20}, {191, 10, 10, 20}};

// Three 4x4 ordered-dither threshold matrices, picked by the clamped pattern and indexed by y % 4
// and x % 4; a grey value above the entry sets the pixel's bit.
constexpr BYTE kDither[3][4][4] = {
    {{8, 136, 40, 168}, {200, 72, 232, 104}, {56, 184, 24, 152}, {248, 120, 216, 88}},
    {{184, 72, 104, 152}, {200, 8, 40, 232}, {120, 136, 168, 88}, {56, 248, 216, 24}},
    {{8, 40, 136, 232}, {104, 72, 168, 200}, {152, 248, 24, 56}, {184, 216, 120, 88}}};

// Below 128 the curve is 128*(c/128)^x and above it 256-128*((256-c)/128)^x, so x above 1 pushes
// values away from 128: with x = 2, 64 becomes 32 and 192 becomes 224. An input of 0 is treated as
// 10.
BYTE ContrastByte(int c, double x)
{
    if (c == 0)
        c = 10;
    double v = 0;
    if (c <= 128)
        v = 128.0 * std::pow(c / 128.0, x);
    else
        v = 256.0 - 128.0 * std::pow((256 - c) / 128.0, x);
    return static_cast<BYTE>(std::clamp(static_cast<int>(v), 0, 255));
}

// The leftmost pixel sits in the high bits of its byte; any depth other than 1 or 4 is read as one
// byte a pixel.
unsigned IndexAt(const BYTE* row, int x, int bits)
{
    switch (bits)
    {
    case 1:
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    default:
        return row[x];
    }
}
} // namespace

namespace imagefilter
{

MonoSettings MonoSettings::FromBlock(const MonoBlock& b)
{
    MonoSettings s;
    // The block is little-endian: method, inverted, pattern at 0, 4, 8, a 16-bit threshold at 12,
    // gamma and emphasis at 16 and 20, and the three weight bytes at 24..26.
    s.method = Le32s(b.data());
    s.inverted = Le32s(b.data() + 4);
    s.pattern = Le32s(b.data() + 8);
    s.threshold = Le16(b.data() + 12);
    s.gamma = Le32s(b.data() + 16);
    s.emphasis = Le32s(b.data() + 20);
    s.weights[0] = b[24];
    s.weights[1] = b[25];
    s.weights[2] = b[26];
    return s;
}

PhotoRow PhotoTableRow(int photoIndex)
{
    return kPhotoTable[(photoIndex >= 0 && photoIndex <= 8) ? photoIndex : 4];
}

void ColourStep(BYTE c[3], int effect, int brightness, int contrast)
{
    // Contrast 0..50 gives an exponent of 0..1, and above 50 gives 1 + (contrast - 50) * 0.06, so
    // 50 leaves the curve flat and 100 gives 4. Brightness 50 adds 0, 0 adds -128 and 100 adds
    // 128.
    const double x = contrast <= 50 ? contrast * 0.02 : contrast * 0.06 - 2;
    const int b = brightness * 128 / 50 - 128;
    if (effect == kGrey || effect == kTintedGrey)
    {
        // Bytes are in stored blue, green, red order, so this is 0.587 G + 0.114 B + 0.299 R.
        const BYTE g =
            static_cast<BYTE>((c[1] * 586611LL + c[0] * 114478LL + c[2] * 298912LL) / 1000000);
        c[0] = c[1] = c[2] = g;
        if (effect == kTintedGrey)
        {
            c[0] = static_cast<BYTE>(c[0] * 145 / 255);
            c[1] = static_cast<BYTE>(c[1] * 200 / 255);
            c[2] = static_cast<BYTE>(c[2] * 240 / 255);
        }
    }
    else if (effect == kNegative)
    {
        for (int i = 0; i < 3; ++i)
            c[i] = static_cast<BYTE>(255 - c[i]);
    }
    // Every effect, including none of the three, then goes through the contrast curve and the
    // brightness offset, clamped to 0..255.
    for (int i = 0; i < 3; ++i)
        c[i] = static_cast<BYTE>(std::clamp(ContrastByte(c[i], x) + b, 0, 255));
}

ImageBuffer ColourEffect(ByteView picture, int effect, int brightness, int contrast)
{
    dib::Layout layout;
    if (!dib::ReadLayout(picture, layout) || !dib::IsPlain(layout))
        return {};
    ImageBuffer out(picture.begin(), picture.end());
    // An indexed picture changes only its colour table entries; its pixel indexes are left as they
    // are.
    if (layout.bitCount <= 8)
    {
        for (int i = 0; i < layout.tableEntries; ++i)
            ColourStep(out.data() + layout.tableOffset + 4 * i, effect, brightness, contrast);
        return out;
    }
    for (int y = 0; y < layout.height; ++y)
    {
        BYTE* row = out.data() + layout.bitsOffset + layout.rowBytes * y;
        for (int x = 0; x < layout.width; ++x)
            ColourStep(row + 3 * x, effect, brightness, contrast);
    }
    return out;
}

PhotoLevels MeasurePhotoLevels(const std::array<unsigned, 256>& histogram, unsigned long long n,
                               const PhotoRow& row)
{
    PhotoLevels levels;
    // The tails are percentages of the sample count: n = 30000 with a tail of 5 gives 1500
    // samples.
    const unsigned long long upper = n * row.upperTail / 100;
    const unsigned long long lower = n * row.lowerTail / 100;
    // The highest and lowest levels outside the tails.
    int top = 255;
    if (upper > 0)
    {
        unsigned long long sum = 0;
        // The loop post-decrements, so top ends one below the last level summed, and hi is one
        // lower still: when histogram[255] alone covers the tail, top is 254 and hi is 253. The
        // low side mirrors this with lo.
        while (top >= 0 && sum < upper)
            sum += histogram[static_cast<std::size_t>(top--)];
    }
    int bottom = 0;
    if (lower > 0)
    {
        unsigned long long sum = 0;
        while (bottom <= 255 && sum < lower)
            sum += histogram[static_cast<std::size_t>(bottom++)];
    }
    levels.hi = top - 1;
    levels.lo = bottom + 1;
    // A collapsed range or an empty sample tells the caller to copy the picture unchanged.
    if (levels.hi < 0 || levels.lo > 255 || levels.lo >= levels.hi || n == 0)
    {
        levels.copy = true;
        return levels;
    }
    double mean = 0;
    for (int v = 0; v < 255; ++v)
        mean += static_cast<double>(v) * histogram[static_cast<std::size_t>(v)] /
                static_cast<double>(n);
    // The mean level of the sample, truncated, becomes the pivot; a mean of 0 also means copying.
    levels.mid = static_cast<int>(mean);
    levels.copy = levels.mid == 0;
    return levels;
}

// Piecewise linear: lo..l.mid maps onto 0..mid and l.mid..hi onto mid..255, with levels outside
// lo..hi going to 0 or 255. For example, with lo 10, l.mid 100 and mid 127, level 55 gives
// 45/90*127 = 63.
int MapPhotoLevel(int v, const PhotoLevels& l, int mid)
{
    double value = 0;
    if (v < l.lo)
        value = 0;
    else if (v > l.hi)
        value = 255;
    else if (v < l.mid)
        value = static_cast<double>(v - l.lo) / (l.mid - l.lo) * mid;
    else if (v == l.mid || l.hi == l.mid)
        value = mid;
    else
        value = mid + static_cast<double>(v - l.mid) / (l.hi - l.mid) * (255 - mid);
    return std::clamp(static_cast<int>(value), 0, 255);
}

ImageBuffer PhotoFilter(ByteView picture, const PhotoRow& row)
{
    dib::Layout in;
    if (!dib::ReadLayout(picture, in) || !dib::IsPlain(in) || in.bitCount != 24)
        return {};
    const int w = in.width;
    const int h = in.height;
    ImageBuffer out = dib::NewDib24(w, h);
    if (out.size() < 54)
        return {};
    const BYTE* bits = picture.data() + in.bitsOffset;
    BYTE* target = out.data() + 54;
    // The pixel bytes go to offset 54, where NewDib24's rows start, and are rewritten as grey
    // below.
    std::memcpy(target, bits, in.pixelBytes);

    // Only the middle half is sampled: a 200x100 picture uses x 50..149 and y 25..74.
    const int x0 = w * 25 / 100;
    const int y0 = h * 25 / 100;
    const int rw = w * 50 / 100;
    const int rh = h * 50 / 100;
    std::array<unsigned, 256> histogram{};
    for (int y = y0; y < y0 + rh; ++y)
        for (int x = x0; x < x0 + rw; ++x)
            for (int c = 0; c < 3; ++c)
                ++histogram[bits[in.rowBytes * y + 3 * x + c]];
    // Each pixel gives three samples, one for each channel.
    const unsigned long long n = static_cast<unsigned long long>(rw) * rh * 3;
    const PhotoLevels levels = MeasurePhotoLevels(histogram, n, row);
    if (levels.copy)
        return ImageBuffer(picture.begin(), picture.end());
    BYTE map[256];
    for (int v = 0; v < 256; ++v)
        map[v] = static_cast<BYTE>(std::min(MapPhotoLevel(v, levels, row.mid) + row.lift, 255));
    for (int y = 0; y < h; ++y)
    {
        BYTE* p = target + in.rowBytes * y;
        for (int x = 0; x < w; ++x, p += 3)
        {
            // The mapped channels are weighted 0.11 B, 0.59 G and 0.30 R, and all three bytes are
            // set to the result.
            const double g = map[p[0]] * 0.11 + map[p[1]] * 0.59 + map[p[2]] * 0.30;
            p[0] = p[1] = p[2] = static_cast<BYTE>(std::min(static_cast<int>(g), 255));
        }
    }
    return out;
}

ImageBuffer PhotoEffect(ByteView picture, RECT rect, int photoIndex)
{
    const ImageBuffer whole = dib::ConvertTo24(picture);
    dib::Layout in;
    if (whole.empty() || !dib::ReadLayout(whole, in))
        return {};
    // Grown by a pixel on every side, but never beyond the picture's own
    // border pixel: a crop far outside it would only add black to cut out.
    const auto cut1 = [](LONG from, LONG to, int size)
    {
        return std::pair<int, int>{
            static_cast<int>(std::clamp<long long>(from - 1LL, -1, size + 1LL)),
            static_cast<int>(std::clamp<long long>(to + 1LL, -1, size + 1LL))};
    };
    const auto [left, right] = cut1(rect.left, rect.right, in.width);
    const auto [top, bottom] = cut1(rect.top, rect.bottom, in.height);
    const int cw = right - left;
    const int ch = bottom - top;
    ImageBuffer cut = dib::NewDib24(cw, ch);
    ImageBuffer out = dib::NewDib24(in.width, in.height);
    if (cut.size() < 54 || out.size() < 54)
        return {};
    const std::size_t cutRow = dib::RowBytes(cw, 24);
    // Pixel (x, y) from the top left of a 24-bit picture.
    auto at = [](BYTE* bits, std::size_t rowBytes, int height, int x, int y)
    { return bits + rowBytes * (height - 1 - y) + 3 * x; };
    BYTE* source = const_cast<BYTE*>(whole.data()) + in.bitsOffset;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
        {
            const int sx = left + x;
            const int sy = top + y;
            // Crop positions outside the picture are left as NewDib24 made them.
            if (sx >= 0 && sy >= 0 && sx < in.width && sy < in.height)
                std::memcpy(at(cut.data() + 54, cutRow, ch, x, y),
                            at(source, in.rowBytes, in.height, sx, sy), 3);
        }
    const ImageBuffer filtered = PhotoFilter(cut, PhotoTableRow(photoIndex));
    if (filtered.empty())
        return {};
    // Everything outside the crop becomes the system button-face colour, stored as blue, green,
    // red.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const BYTE buttonFace[3] = {GetBValue(face), GetGValue(face), GetRValue(face)};
    BYTE* target = out.data() + 54;
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
        {
            BYTE* p = at(target, in.rowBytes, in.height, x, y);
            const int cx = x - left;
            const int cy = y - top;
            if (cx >= 0 && cy >= 0 && cx < cw && cy < ch)
                std::memcpy(p, at(const_cast<BYTE*>(filtered.data()) + 54, cutRow, ch, cx, cy), 3);
            else
                std::memcpy(p, buttonFace, 3);
        }
    return out;
}

int GreyOf(const BYTE c[3], const MonoSettings& s)
{
    int w0 = s.weights[0], w1 = s.weights[1], w2 = s.weights[2];
    // Weights that add up to nothing would divide by zero: the defaults.
    if (w0 + w1 + w2 == 0)
        w0 = 30, w1 = 59, w2 = 11;
    return (c[0] * w0 + c[1] * w1 + c[2] * w2) / (w0 + w1 + w2);
}

ImageBuffer MonochromeConvert(ByteView picture, const MonoSettings& s,
                              const std::function<void(int)>& progress)
{
    dib::Layout in;
    if (!dib::ReadLayout(picture, in) || !dib::IsPlain(in))
        return {};
    if (in.bitCount == 1)
        return ImageBuffer(picture.begin(), picture.end());
    const int w = in.width;
    const int h = in.height;
    std::vector<BYTE> gamma;
    // Gamma is applied only for 1..800 other than 100, as a 256-entry table: with gamma 200, grey
    // 128 becomes 64. Entry 0 stays 0.
    if (s.gamma >= 1 && s.gamma <= 800 && s.gamma != 100)
    {
        gamma.resize(256, 0);
        for (int i = 1; i < 256; ++i)
            gamma[static_cast<std::size_t>(i)] =
                static_cast<BYTE>(std::pow(i / 255.0, s.gamma / 100.0) * 255);
    }
    auto greyOf = [&](const BYTE* c)
    {
        const int g = GreyOf(c, s);
        return gamma.empty() ? g : gamma[static_cast<std::size_t>(g % 256)];
    };
    // The grey value of every pixel, rows in stored order.
    std::vector<int> table(256, 0);
    if (in.bitCount <= 8)
        for (int i = 0; i < in.tableEntries && i < 256; ++i)
            table[static_cast<std::size_t>(i)] = greyOf(picture.data() + in.tableOffset + 4 * i);
    std::vector<int> grey(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
    {
        const BYTE* row = picture.data() + in.bitsOffset + in.rowBytes * y;
        for (int x = 0; x < w; ++x)
        {
            int g = 0;
            if (in.bitCount == 24)
                g = greyOf(row + 3 * x);
            else
            {
                const unsigned index = IndexAt(row, x, in.bitCount);
                g = index < static_cast<unsigned>(in.tableEntries) ? table[index] : 0;
            }
            grey[static_cast<std::size_t>(y) * w + x] = g;
        }
    }
    auto g = [&](int x, int y) { return grey[static_cast<std::size_t>(y) * w + x]; };
    // (n+1) times the centre minus the sum of its up to four neighbours: a flat area of 100 gives
    // 500 - 400 = 100, so only pixels darker than their surroundings go negative.
    auto edge = [&](int x, int y)
    {
        int n = 0, sum = 0;
        if (y > 0)
            ++n, sum += g(x, y - 1);
        if (x > 0)
            ++n, sum += g(x - 1, y);
        if (x < w - 1)
            ++n, sum += g(x + 1, y);
        if (y < h - 1)
            ++n, sum += g(x, y + 1);
        return (n + 1) * g(x, y) - sum;
    };

    const std::size_t outRow = dib::RowBytes(w, 1);
    // 62 bytes are 14 for the file header, 40 for the info header and 8 for two colour-table
    // entries.
    ImageBuffer out(62 + outRow * h, 0);
    if (picture.size() < 54 || out.size() < 62)
        return {};
    BYTE* info = out.data() + 14;
    // Width and height come from the source header; size, depth, compression and the colour counts
    // at 32 and 36 are then overwritten.
    std::memcpy(info, picture.data() + 14, 40);
    Put32(info, 40);
    info[14] = 1;
    info[15] = 0;
    Put32(info + 16, 0);
    Put32(info + 20, static_cast<unsigned long>(outRow * h));
    Put32(info + 32, 0);
    Put32(info + 36, 0);
    const BYTE black[4] = {0, 0, 0, 0};
    const BYTE white[4] = {255, 255, 255, 0};
    // A set bit picks entry 1, which is white, or black when inverted.
    std::memcpy(out.data() + 54, s.inverted ? white : black, 4);
    std::memcpy(out.data() + 58, s.inverted ? black : white, 4);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out.data() + 2, static_cast<unsigned long>(out.size()));
    Put32(out.data() + 10, 62);

    const int pattern = std::clamp(s.pattern, 0, 2);
    // Error rows have two spare slots on each side so that j-2..j+2 stay in range: e0 is the
    // current row, e1 the one above and e2 two above; slots 0 and 1 are never written.
    std::vector<double> e0(static_cast<std::size_t>(w) + 4), e1(e0.size()), e2(e0.size());
    for (int y = 0; y < h; ++y)
    {
        BYTE* row = out.data() + 62 + outRow * y;
        // After the swaps e0 still holds older errors; e0[j+1] is overwritten as x moves on, but
        // e0[2] is only added to, so it is cleared first.
        if (s.method == 1)
            e0[2] = 0;
        for (int x = 0; x < w; ++x)
        {
            bool set = false;
            switch (s.method)
            {
            case 3:
                set = g(x, y) > s.threshold;
                break;
            case 2:
                set = edge(x, y) >= 0;
                break;
            case 1:
            {
                const std::size_t j = static_cast<std::size_t>(x) + 2;
                // The twelve kernel weights add up to 48; half of the error of each decision is
                // carried forward.
                const double v =
                    g(x, y) + (1 * e2[j - 2] + 3 * e2[j - 1] + 5 * e2[j] + 3 * e2[j + 1] +
                               1 * e2[j + 2] + 3 * e1[j - 2] + 5 * e1[j - 1] + 7 * e1[j] +
                               5 * e1[j + 1] + 3 * e1[j + 2] + 5 * e0[j - 2] + 7 * e0[j - 1]) /
                                  48;
                set = v >= 128;
                const double e = set ? (v - 255) / 2 : v / 2;
                e0[j] += e;
                e0[j + 1] = e;
                break;
            }
            default:
            {
                // With emphasis, the clamped edge value is dithered instead of the plain grey.
                const int value = s.emphasis ? std::clamp(edge(x, y), 0, 255) : g(x, y);
                set = value > kDither[pattern][y % 4][x % 4];
                break;
            }
            }
            if (set)
                row[x / 8] = static_cast<BYTE>(row[x / 8] | (0x80 >> (x % 8)));
        }
        if (s.method == 1)
        {
            std::swap(e2, e1);
            std::swap(e1, e0);
        }
        if (progress)
            progress(y * 100 / h);
    }
    return out;
}

} // namespace imagefilter
