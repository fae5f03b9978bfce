#pragma once
// Pictures held in memory as whole files: a Windows bitmap file ('BM'
// header, info header, colour table, rows bottom-up padded to 4 bytes), a
// placeable Windows metafile or an enhanced metafile. Every size these
// helpers use is read from the buffer's own header and checked against the
// buffer's length first, so a damaged or hostile picture is refused, never
// read past its end.

#include "base/String.h"
#include "base/WinTypes.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

class CBitmap;
class CDib;

using ImageBuffer = std::vector<BYTE>;
using ByteView = std::span<const BYTE>;

namespace dib
{
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kCoreHeaderSize = 12;
constexpr DWORD kPlaceableKey = 0x9AC6CDD7;
constexpr int kPlaceableHeaderSize = 22;

enum PictureKind
{
    kNone = -1,
    kBitmap = 0,
    kPlaceable = 1,
    kEnhanced = 3
};

// What the headers of a bitmap file say, once checked against its length.
struct Layout
{
    int infoSize = 0;
    int width = 0;
    int height = 0; // positive; see topDown
    bool topDown = false;
    int bitCount = 0;
    DWORD compression = 0;
    int tableEntries = 0; // entries the colour table holds
    int entryBytes = 4;   // 3 for a core header
    std::size_t tableOffset = 0;
    std::size_t bitsOffset = 0;
    std::size_t rowBytes = 0;
    std::size_t pixelBytes = 0; // 0 for a compressed picture
    LONG xPelsPerMeter = 0;
    LONG yPelsPerMeter = 0;
};

// Bytes of one row: (bits x width + 31) / 32 x 4.
std::size_t RowBytes(int width, int bitCount);
// Colour-table entries of an info header: its used-colours count when not
// 0, else 2, 16 or 256 for 1, 4 or 8 bits, else 0.
int ColorTableEntries(int bitCount, DWORD usedColors);
// Colour-table bytes of an info header (12 for bit fields without a table).
int ColorTableBytes(int bitCount, DWORD usedColors, DWORD compression);

// Reads and checks the headers of a bitmap file. False, with a reason,
// when the buffer is not a bitmap file or a size does not fit in it.
bool ReadLayout(ByteView buffer, Layout& layout, CString* error = nullptr);
// True for an uncompressed bottom-up picture of 1, 4, 8 or 24 bits, the
// form every picture of a label object is kept in.
bool IsPlain(const Layout& layout);

PictureKind KindOf(ByteView buffer);
bool IsBitmapFile(ByteView buffer);
bool IsPlaceableMetafile(ByteView buffer);
bool IsEnhancedMetafile(ByteView buffer);

// The bytes the picture occupies by its own header (a bitmap's total size,
// a placeable metafile's 22 bytes plus twice its size in words, an enhanced
// metafile's stated size), or 0 when that is missing or beyond the buffer.
std::size_t StoredSize(ByteView buffer);

// Fills the 14-byte file header in front of an info header that the buffer
// already holds at offset 14.
void FillFileHeader(ImageBuffer& buffer);

// A zero 24-bit picture of that size, whole (headers and rows); empty for a
// size beyond the limits.
ImageBuffer NewDib24(int width, int height);

// The picture in 24 bits (an exact copy for 24-bit input). Pixel values
// beyond the colour table come out black. Empty when the input is not plain.
ImageBuffer ConvertTo24(ByteView buffer);

// The form every imported or pasted picture is kept in: 1, 4, 8 and 24-bit
// pictures as they are; compressed, top-down and 16-bit ones as plain
// 24-bit pictures; 32-bit ones refused (empty), as are damaged ones.
ImageBuffer Normalise(ImageBuffer buffer);

// Turns a picture of 1, 4, 8 or 24 bits by (newAngle - oldAngle) / 90
// quarter turns clockwise as seen on the label; run-length rows are decoded
// first. Empty for no turn, another depth or a damaged picture.
ImageBuffer RotateDib(ByteView buffer, int newAngle, int oldAngle);

// A plain picture from a decoded image: 1, 4, 8 and 24 bits keep their
// depth; 32-bit pixels are laid on white by their alpha and kept in 24 bits.
ImageBuffer FromDib(const CDib& picture);
// The decoded image of a bitmap file (any form the drawing layer reads).
std::unique_ptr<CDib> ToDib(ByteView buffer, CString* error = nullptr);

// A picture of a device bitmap: 1 bit with its two colours for a
// monochrome one, else 24 bits; the resolution fields from the bitmap's
// physical dimension (0.1 mm) where it states one, else 0. Empty when the
// bitmap holds no picture.
ImageBuffer CreateDibFromBitmap(const CBitmap& bitmap);
// Turns a device bitmap by (newAngle - oldAngle) / 90 quarter turns, as
// RotateDib turns its picture: equal angles leave it, and a turn that
// cannot be made leaves it as it was (false).
bool RotateBitmap(CBitmap& bitmap, int newAngle, int oldAngle);

// The 22-byte header of a placeable metafile of that size (1000 units an
// inch) with its checksum.
ImageBuffer BuildPlaceableHeader(int width, int height);
// The same with any bounding box (16-bit signed coordinates).
ImageBuffer BuildPlaceableHeader(const RECT& bounds);
// The placeable header's bounding box; false for a buffer too short.
bool GetPlaceableBounds(ByteView buffer, RECT& bounds);
} // namespace dib

namespace dib
{
// The picture's extent: a bitmap's pixels, a metafile's size in label
// units (1/720 inch) from its header, 48 x 48 for anything else.
SIZE PictureExtent(ByteView buffer);
} // namespace dib
