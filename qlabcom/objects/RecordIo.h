#pragma once
// Small readers and writers shared by the label object records: rectangles,
// pens and brushes at their stored widths, and the checks every reader makes
// before it trusts a length or count from the file.

#include "base/Archive.h"
#include "base/WinTypes.h"
#include "gdi/GdiTypes.h"

namespace labelrecord
{
// The largest coordinate or pen width a record keeps. A damaged file can
// hold any 32-bit value, and the drawing works in int (centres, insets,
// pen widths added to edges), so what is read is held to this, far beyond
// any label.
constexpr LONG kLargestCoordinate = 1 << 20;

void StoreRect(CArchive& ar, const RECT& rect);
// Coordinates come back within +-kLargestCoordinate.
RECT LoadRect(CArchive& ar);
void StorePen(CArchive& ar, const LOGPEN& pen);
// Widths come back within +-kLargestCoordinate.
LOGPEN LoadPen(CArchive& ar);
void StoreBrush(CArchive& ar, const LOGBRUSH& brush);
LOGBRUSH LoadBrush(CArchive& ar);

// One value as the archive stores it for its type; the typed loaders below
// name the widths the records use, so a call reads as the field it loads.
template <class T> T Load(CArchive& ar)
{
    T value{};
    ar >> value;
    return value;
}
// A record's int is stored as a 32-bit LONG.
inline int LoadInt(CArchive& ar)
{
    return Load<LONG>(ar);
}
inline DWORD LoadDword(CArchive& ar)
{
    return Load<DWORD>(ar);
}
inline WORD LoadWord(CArchive& ar)
{
    return Load<WORD>(ar);
}
inline SHORT LoadShort(CArchive& ar)
{
    return Load<SHORT>(ar);
}
inline BYTE LoadByte(CArchive& ar)
{
    return Load<BYTE>(ar);
}

// Skips `count` bytes after making sure the stream holds them.
void Skip(CArchive& ar, ULONGLONG count);
// A 32-bit length from the file, refused (end of file) when the stream
// cannot hold that many bytes.
DWORD LoadCheckedLength(CArchive& ar);
// Throws CArchiveException(badSchema) naming the archive's file.
[[noreturn]] void ThrowBadSchema(CArchive& ar);
// Throws CArchiveException(badIndex) naming the archive's file.
[[noreturn]] void ThrowBadIndex(CArchive& ar);
} // namespace labelrecord
