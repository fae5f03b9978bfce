#pragma once
// Picture files into image buffers for the picture objects: the format by
// the file's extension or the data's first bytes, metafiles read as they
// are, bitmaps checked and brought to the kept form, and PNG, JPEG and GIF
// decoded through the drawing layer. Nothing is shown to the user here: a
// failure comes back as a text for the caller to report.

#include "image/DibBuffer.h"

namespace pictureimport
{
// Format codes.
enum Code
{
    kUnknown = -1,
    kBmp = 0,
    kTif = 1,
    kIco = 2,
    kGif = 3,
    kJpg = 4,
    kDib = 5,
    kWmf = 6,
    kEmf = 7,
    kJpeg = 8,
    kPng = 9
};

constexpr std::size_t kMaxFileSize = 64u * 1024 * 1024;

// The code of a file name's extension (the text after the last '.', any
// case), kUnknown for any other.
int FormatFromExtension(const CString& path);
// The code of data in memory by its first bytes, kUnknown when not known.
int FormatFromContent(ByteView data);
// A stored picture's bytes as its file holds them (unpacked when packed)
// and their code: by the content, else by the file name's extension. False
// when packed bytes do not unpack.
bool ReadStoredPicture(ByteView blob, const CString& fileName, ImageBuffer& data, int& code);
// True for the extensions "jpg" and "jpeg", any case.
bool IsJpegName(const CString& path);

// Reads a whole file (at most kMaxFileSize bytes).
bool ReadWholeFile(const CString& path, ImageBuffer& bytes, CString* error = nullptr);

// The picture of the file, or an empty buffer with a reason (left empty
// where no message is due: a metafile without its key, a format that cannot
// be read).
ImageBuffer ImportFile(const CString& path, CString* error = nullptr);
// The picture of a file's bytes already in memory, as ImportFile would
// make it from a file of that code.
ImageBuffer ImportBytes(ByteView data, int code, CString* error = nullptr);

// The bits of a Windows metafile, as the clipboard and an embedded item's
// presentation carry them, behind a placeable header 3000 units wide and
// as high as the extents' proportion asks (square without extents, or
// with a zero one). Empty when the bits hold no whole metafile.
ImageBuffer PlaceableFromMetafileBits(ByteView bits, const SIZE* extents = nullptr);
// True when the data begins with a 40-byte info header.
bool LooksPackedDib(ByteView data);
// A packed bitmap (info header, colours, bits) with its file header put in
// front, so that the bitmap helpers can check it; empty when it is not one.
ImageBuffer BitmapFileFromPacked(ByteView packed);
} // namespace pictureimport
