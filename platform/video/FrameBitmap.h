#pragma once
// A picture of 24 bits a pixel, rows top-down, each pixel blue, green, red
// (the memory order of a 24-bit RGB bitmap), rows width x 3 bytes long with
// no padding. Pictures taken from the video are kept in it.

#include "base/WinTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

class CFrameBitmap
{
public:
    // Largest side accepted, so that a damaged picture header cannot ask for
    // an absurd allocation.
    static constexpr int kMaxSide = 16384;

    // An all-black picture; sides outside 1..kMaxSide give an empty one.
    CFrameBitmap(int width, int height);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetStride() const { return m_width * kBytesPerPixel; }
    bool IsEmpty() const { return m_pixels.empty(); }

    BYTE* GetBits() { return m_pixels.data(); }
    const BYTE* GetBits() const { return m_pixels.data(); }
    std::size_t GetSize() const { return m_pixels.size(); }

    // The blue, green and red bytes of one pixel (no range check beyond a
    // debug assertion: callers iterate inside the picture).
    const BYTE* GetPixel(int x, int y) const;

    std::unique_ptr<CFrameBitmap> Clone() const;

    static constexpr int kBytesPerPixel = 3;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<BYTE> m_pixels;
};
