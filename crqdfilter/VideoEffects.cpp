/*
 * Implements the 24-bit BGR effects, all in place. Most effects run over each pixel through
 * ForEachPixel, or through a 256-entry lookup table per channel built once per call. Emboss and
 * Blur walk each row themselves because they need a neighbouring pixel. Every pass gets its row
 * count from UsableRows and its pixel count from the width. That way it stays inside the buffer
 * and skips row padding.
 */
#include "crqdfilter/VideoEffects.h"

#include <algorithm>
#include <array>

namespace
{

// Byte offsets of the channels within one pixel, in blue, green, red order.
constexpr int kBlue = 0;
constexpr int kGreen = 1;
constexpr int kRed = 2;
constexpr int kBytesPerPixel = 3;
// The emboss difference is clamped to ±127 and shifted by 128, so results run from 1 to 255.
constexpr std::uint8_t kEmbossGrey = 128;
constexpr int kEmbossLimit = 127;
constexpr int kWhite = 255;
// Keeps the top three bits of each byte, which leaves 8 levels per channel.
constexpr std::uint8_t kPosterizeMask = 0xE0;

using Lut = std::array<std::uint8_t, 256>;

template <typename PixelOp> void ForEachPixel(const VideoFrameView& frame, PixelOp op)
{
    const int rows = UsableRows(frame);
    for (int y = 0; y < rows; ++y)
    {
        // Each row starts stride bytes after the last, so padding between width*3 and stride is
        // never visited.
        std::uint8_t* p = frame.data + static_cast<std::size_t>(y) * frame.stride;
        for (int x = 0; x < frame.width; ++x, p += kBytesPerPixel)
            op(p);
    }
}

void ApplyTable(const VideoFrameView& frame, const Lut& blue, const Lut& green, const Lut& red)
{
    ForEachPixel(frame,
                 [&](std::uint8_t* p)
                 {
                     p[kBlue] = blue[p[kBlue]];
                     p[kGreen] = green[p[kGreen]];
                     p[kRed] = red[p[kRed]];
                 });
}

template <typename ByteOp> Lut MakeLut(ByteOp op)
{
    // The table is built once per call, so each pixel then costs three lookups instead of a
    // computation.
    Lut lut{};
    for (int v = 0; v < 256; ++v)
        lut[v] = static_cast<std::uint8_t>(op(v));
    return lut;
}

int GreenRedAverage(const std::uint8_t* p)
{
    // Blue is ignored; for example green 100 and red 200 give 150.
    return (p[kGreen] + p[kRed]) >> 1;
}

void SetGrey(std::uint8_t* p, int value)
{
    p[kBlue] = p[kGreen] = p[kRed] = static_cast<std::uint8_t>(value);
}

void Emboss(const VideoFrameView& frame)
{
    const int rows = UsableRows(frame);
    for (int y = 0; y < rows; ++y)
    {
        std::uint8_t* p = frame.data + static_cast<std::size_t>(y) * frame.stride;
        // The first pixel of a row has no left neighbour. It becomes mid grey, and its average
        // seeds the difference for the next pixel.
        int previous = GreenRedAverage(p);
        SetGrey(p, kEmbossGrey);
        for (int x = 1; x < frame.width; ++x)
        {
            p += kBytesPerPixel;
            const int average = GreenRedAverage(p);
            // Example: previous 50, current 250 gives 200, clamped to 127, then 255 after the
            // shift.
            SetGrey(p, std::clamp(average - previous, -kEmbossLimit, kEmbossLimit) + kEmbossGrey);
            previous = average;
        }
    }
}

// Each pixel becomes the mean of itself and the pixel two to the right; that
// pixel is still unchanged when it is read, so the pass can run in place.
void Blur(const VideoFrameView& frame)
{
    constexpr int kReach = 2;
    const int rows = UsableRows(frame);
    for (int y = 0; y < rows; ++y)
    {
        std::uint8_t* row = frame.data + static_cast<std::size_t>(y) * frame.stride;
        // The last two pixels of each row have no partner two to the right and stay unchanged.
        for (int x = 0; x + kReach < frame.width; ++x)
        {
            std::uint8_t* p = row + static_cast<std::size_t>(x) * kBytesPerPixel;
            const std::uint8_t* q = p + kReach * kBytesPerPixel;
            for (int c = 0; c < kBytesPerPixel; ++c)
                p[c] = static_cast<std::uint8_t>((p[c] + q[c]) >> 1);
        }
    }
}

// value x 255 / reference, held to 0..255: a reference below the channel's
// value brightens it, and a bright pixel then saturates instead of wrapping
// round to dark.
Lut WhiteBalanceLut(int reference)
{
    // Example: reference 300 maps 255 to 65025/300 = 216, and reference 200 maps 255 to 325, held
    // to 255. The product is at most 65025, so an int cannot overflow.
    return MakeLut([reference](int v) { return std::min(v * kWhite / reference, kWhite); });
}

void WhiteBalance(const EffectSettings& s, const VideoFrameView& frame)
{
    // A reference below 1 switches the effect off, which also keeps the division from using zero
    // or a negative divisor.
    if (s.red < 1 || s.green < 1 || s.blue < 1)
        return;
    // ApplyTable takes its tables in pixel order, blue first.
    ApplyTable(frame, WhiteBalanceLut(s.blue), WhiteBalanceLut(s.green), WhiteBalanceLut(s.red));
}

void KeepChannel(const VideoFrameView& frame, int channel)
{
    ForEachPixel(frame,
                 [channel](std::uint8_t* p)
                 {
                     // Zeros the other two channels and leaves the chosen one as it is.
                     for (int c = 0; c < kBytesPerPixel; ++c)
                         if (c != channel)
                             p[c] = 0;
                 });
}

void EveryByte(const VideoFrameView& frame, const Lut& lut)
{
    ApplyTable(frame, lut, lut, lut);
}

} // namespace

int UsableRows(const VideoFrameView& frame)
{
    // A frame without data, or with any size field that is not positive, has no usable rows.
    if (frame.data == nullptr || frame.width <= 0 || frame.height <= 0 || frame.stride <= 0)
        return 0;
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * kBytesPerPixel;
    // A stride shorter than a row would make rows overlap, and a buffer shorter than one row holds
    // none.
    if (static_cast<std::size_t>(frame.stride) < rowBytes || frame.size < rowBytes)
        return 0;
    // The last row needs only its pixel bytes, not a full stride. For example, width 4 gives
    // 12-byte rows; with stride 12 and size 40, (40-12)/12+1 = 3 rows.
    const std::size_t fitting =
        (frame.size - rowBytes) / static_cast<std::size_t>(frame.stride) + 1;
    // The count never exceeds the frame's height, even when the buffer could hold more rows.
    return static_cast<int>(std::min<std::size_t>(fitting, static_cast<std::size_t>(frame.height)));
}

void ApplyEffect(const EffectSettings& settings, const VideoFrameView& frame)
{
    switch (settings.effect)
    {
    case IDC_EMBOSS:
        Emboss(frame);
        break;
    case IDC_GREY:
        ForEachPixel(frame, [](std::uint8_t* p) { SetGrey(p, GreenRedAverage(p)); });
        break;
    case IDC_BLUR:
        Blur(frame);
        break;
    case IDC_POSTERIZE:
        EveryByte(frame, MakeLut([](int v) { return v & kPosterizeMask; }));
        break;
    case IDC_XOR:
        // Inverts each byte, e.g. 0 becomes 255.
        EveryByte(frame, MakeLut([](int v) { return ~v & 0xFF; }));
        break;
    case IDC_DARKEN:
        EveryByte(frame, MakeLut([](int v) { return v >> 1; }));
        break;
    case IDC_BLUE:
        KeepChannel(frame, kBlue);
        break;
    case IDC_GREEN:
        KeepChannel(frame, kGreen);
        break;
    case IDC_RED:
        KeepChannel(frame, kRed);
        break;
    case IDC_WHITEBALANCE:
        WhiteBalance(settings, frame);
        break;
    default: // IDC_NONE and ids the filter does not know pass frames through.
        break;
    }
}
