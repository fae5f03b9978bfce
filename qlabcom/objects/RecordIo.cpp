/*
 * Writes and reads rectangles, pens and brushes as fixed sequences of 32-bit fields, and offers
 * helpers that skip bytes, check lengths against the archive and throw archive exceptions. Loaded
 * rectangle coordinates and pen widths are clamped to plus or minus kLargestCoordinate; brush
 * values are returned as read.
 */
#include "objects/RecordIo.h"

#include "base/ArchiveException.h"

#include <algorithm>
#include <array>

namespace labelrecord
{
namespace
{
LONG Bounded(LONG value)
{
    // An out-of-range value from a damaged file becomes the nearer bound.
    return std::clamp(value, -kLargestCoordinate, kLargestCoordinate);
}
} // namespace

void StoreRect(CArchive& ar, const RECT& rect)
{
    ar << rect.left << rect.top << rect.right << rect.bottom;
}

RECT LoadRect(CArchive& ar)
{
    RECT rect{};
    ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
    return RECT{Bounded(rect.left), Bounded(rect.top), Bounded(rect.right), Bounded(rect.bottom)};
}

void StorePen(CArchive& ar, const LOGPEN& pen)
{
    ar << static_cast<DWORD>(pen.lopnStyle) << pen.lopnWidth.x << pen.lopnWidth.y
       << static_cast<DWORD>(pen.lopnColor);
}

LOGPEN LoadPen(CArchive& ar)
{
    LOGPEN pen{};
    DWORD style = 0;
    DWORD color = 0;
    ar >> style >> pen.lopnWidth.x >> pen.lopnWidth.y >> color;
    pen.lopnStyle = style;
    pen.lopnColor = color;
    pen.lopnWidth = {Bounded(pen.lopnWidth.x), Bounded(pen.lopnWidth.y)};
    return pen;
}

void StoreBrush(CArchive& ar, const LOGBRUSH& brush)
{
    // The hatch is written as 32 bits; for a picture brush it names a held picture, not an
    // address.
    ar << static_cast<DWORD>(brush.lbStyle) << static_cast<DWORD>(brush.lbColor)
       << static_cast<DWORD>(brush.lbHatch);
}

LOGBRUSH LoadBrush(CArchive& ar)
{
    DWORD style = 0;
    DWORD color = 0;
    DWORD hatch = 0;
    ar >> style >> color >> hatch;
    return LOGBRUSH{style, color, hatch};
}

void Skip(CArchive& ar, ULONGLONG count)
{
    ar.RequireAvailable(count);
    std::array<BYTE, 256> scratch{};
    // Reads in chunks of at most 256 bytes and throws end-of-file on any short read.
    while (count > 0)
    {
        const UINT step = static_cast<UINT>(std::min<ULONGLONG>(count, scratch.size()));
        if (ar.Read(scratch.data(), step) != step)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
        count -= step;
    }
}

DWORD LoadCheckedLength(CArchive& ar)
{
    const DWORD length = LoadDword(ar);
    // The length is checked against the archive before a caller acts on it.
    ar.RequireAvailable(length);
    return length;
}

void ThrowBadSchema(CArchive& ar)
{
    AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName.GetString());
}

void ThrowBadIndex(CArchive& ar)
{
    AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName.GetString());
}
} // namespace labelrecord
