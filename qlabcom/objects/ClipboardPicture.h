#pragma once
// A picture as an object offers it for the clipboard or a drag: the format
// and the bytes that format carries. The objects only fill it; handing it
// to a clipboard is the window's business.

#include "gdi/GdiTypes.h"

#include <vector>

struct ClipboardPicture
{
    // The clipboard formats a picture travels in.
    static constexpr UINT kDib = 8;
    static constexpr UINT kMetafilePict = 3;
    static constexpr UINT kEnhMetafile = 14;
    // A device bitmap; paste takes it only where one can arrive.
    static constexpr UINT kBitmap = 2;

    UINT format = 0;
    std::vector<BYTE> data;
    // For a metafile picture: mapping mode 8 and the extents in 0.01 mm.
    int mapMode = 0;
    SIZE extent{0, 0};
};
