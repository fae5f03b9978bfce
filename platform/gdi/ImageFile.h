#pragma once
// Picture files in one place: the format of bytes by their signature,
// loading a file or bytes of any of the four formats into a CDib, and
// saving a CDib as BMP, PNG, JPEG or GIF. A saved file replaces any
// earlier one through FileReplacement, so a failed or killed save leaves
// that one whole.

#include "base/String.h"

#include <cstddef>
#include <memory>
#include <vector>

class CDib;

enum class ImageFormat
{
    Unknown,
    Bmp,
    Png,
    Jpeg,
    Gif
};

class CImageFile
{
public:
    // Largest picture file read.
    static constexpr std::size_t kMaxFileSize = 256u * 1024 * 1024;
    static constexpr int kDefaultJpegQuality = 90;

    static ImageFormat DetectFormat(const BYTE* data, std::size_t size);
    // The format a file name's extension names (".bmp", ".png", ".jpg",
    // ".jpeg", ".gif", any case), or Unknown.
    static ImageFormat FormatFromName(const CString& path);
    // The format of a MIME type ("image/png"...), or Unknown.
    static ImageFormat FormatFromMimeType(const char* mimeType);

    static std::unique_ptr<CDib> LoadBytes(const BYTE* data, std::size_t size, CString& error);
    static std::unique_ptr<CDib> Load(const CString& path, CString& error);

    static bool Encode(const CDib& dib, ImageFormat format, std::vector<BYTE>& bytes,
                       CString& error, int jpegQuality = kDefaultJpegQuality);
    static bool Save(const CString& path, const CDib& dib, ImageFormat format, CString& error,
                     int jpegQuality = kDefaultJpegQuality);
    // Writes a picture file's bytes as they are, whole or not at all.
    static bool SaveBytes(const CString& path, const std::vector<BYTE>& bytes, CString& error);
};
