#pragma once
// Win32's calls between bitmaps and device-independent bits.

#include "gdi/GdiTypes.h"

// A DIB section in the format of `info`; *bits receives its pixel bits
// (zeroed), which stay valid until the bitmap is deleted. The handle is
// owned by the caller (attach it to a CBitmap or DeleteObject it).
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section = nullptr, DWORD offset = 0);

// Reads scan lines of a bitmap as device-independent bits in the format of
// `info` (1, 4, 8, 16, 24 or 32 bits, uncompressed, top-down when its
// height is negative). Without bits it fills in the header (and the colour
// table of 1, 4 and 8 bits) and answers nonzero. Answers the lines copied.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage);

// Writes scan lines of device-independent bits into a bitmap.
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage);

// A device-dependent bitmap of the header's size, compatible with the
// context (colour unless the context holds a monochrome bitmap), set from
// the bits when `init` is CBM_INIT.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors);
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);
