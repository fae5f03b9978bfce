/*
 * Turns picture bytes into a CDib and back. Load reads a whole regular file into memory, and
 * LoadBytes picks a reader by the leading signature, never by the name. Save encodes with the
 * writer for the chosen format, then SaveBytes hands the finished bytes to FileReplacement.
 * FormatFromName and FormatFromMimeType only map names and types to ImageFormat. Failures come
 * back as text in `error`, with a null or false result.
 */
#include "gdi/ImageFile.h"

#include "gdi/BmpFile.h"
#include "gdi/Dib.h"
#include "gdi/GifFile.h"
#include "gdi/JpegFile.h"
#include "gdi/PngFile.h"

#include "base/FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr BYTE kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The size check comes first, so a buffer shorter than the prefix is never read past its end: with
// size 1, "BM" fails without comparing.
bool StartsWith(const BYTE* data, std::size_t size, const void* prefix, std::size_t length)
{
    return size >= length && std::memcmp(data, prefix, length) == 0;
}

// Closes the descriptor on each return from Load; a failed open (-1) is never closed.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

// Each test needs its whole prefix present, so a 2-byte "BM" buffer is BMP but a 5-byte "GIF89" is
// Unknown.
ImageFormat CImageFile::DetectFormat(const BYTE* data, std::size_t size)
{
    if (data == nullptr)
        return ImageFormat::Unknown;
    if (StartsWith(data, size, "BM", 2))
        return ImageFormat::Bmp;
    if (StartsWith(data, size, kPngSignature, sizeof kPngSignature))
        return ImageFormat::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return ImageFormat::Jpeg;
    if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6))
        return ImageFormat::Gif;
    return ImageFormat::Unknown;
}

ImageFormat CImageFile::FormatFromName(const CString& path)
{
    // The last dot counts, so "a.b.PNG" gives "PNG" and Png, while in "dir.x/file" the text after
    // it is "x/file", which matches nothing.
    const int dot = path.ReverseFind('.');
    if (dot < 0)
        return ImageFormat::Unknown;
    const CString extension = path.Mid(dot + 1);
    if (extension.CompareNoCase("bmp") == 0 || extension.CompareNoCase("dib") == 0)
        return ImageFormat::Bmp;
    if (extension.CompareNoCase("png") == 0)
        return ImageFormat::Png;
    if (extension.CompareNoCase("jpg") == 0 || extension.CompareNoCase("jpeg") == 0)
        return ImageFormat::Jpeg;
    if (extension.CompareNoCase("gif") == 0)
        return ImageFormat::Gif;
    return ImageFormat::Unknown;
}

ImageFormat CImageFile::FormatFromMimeType(const char* mimeType)
{
    if (mimeType == nullptr)
        return ImageFormat::Unknown;
    if (strcasecmp(mimeType, "image/bmp") == 0)
        return ImageFormat::Bmp;
    if (strcasecmp(mimeType, "image/png") == 0)
        return ImageFormat::Png;
    if (strcasecmp(mimeType, "image/jpeg") == 0)
        return ImageFormat::Jpeg;
    if (strcasecmp(mimeType, "image/gif") == 0)
        return ImageFormat::Gif;
    return ImageFormat::Unknown;
}

// The content decides the reader, so a JPEG saved under a .png name still loads through the JPEG
// reader.
std::unique_ptr<CDib> CImageFile::LoadBytes(const BYTE* data, std::size_t size, CString& error)
{
    switch (DetectFormat(data, size))
    {
    case ImageFormat::Bmp:
        return CBmpFile::Read(data, size, error);
    case ImageFormat::Png:
        return CPngFile::Read(data, size, error);
    case ImageFormat::Jpeg:
        return CJpegFile::Read(data, size, error);
    case ImageFormat::Gif:
        return CGifFile::Read(data, size, error);
    default:
        error = "The file is not a picture this program reads (BMP, PNG, JPEG or GIF).";
        return nullptr;
    }
}

std::unique_ptr<CDib> CImageFile::Load(const CString& path, CString& error)
{
    const std::string name = path.ToUtf8();
    FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info
    {
    };
    // fstat goes through the open descriptor, so the size checked is that of the file actually
    // opened.
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0)
    {
        error.Format("The picture \"%s\" cannot be opened: %s", path.GetString(),
                     std::strerror(errno));
        return nullptr;
    }
    // Directories, pipes and devices are refused, and the size cap is checked before anything is
    // allocated.
    if (!S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<unsigned long long>(info.st_size) > kMaxFileSize)
    {
        error.Format("The picture \"%s\" is not a file of a readable size.", path.GetString());
        return nullptr;
    }
    std::vector<BYTE> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // read may return fewer bytes than asked. An interrupted read is retried, while an error or an
    // early end of file (the file shrank) fails the load.
    while (done < bytes.size())
    {
        const ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            error.Format("The picture \"%s\" cannot be read.", path.GetString());
            return nullptr;
        }
        done += static_cast<std::size_t>(n);
    }
    return LoadBytes(bytes.data(), bytes.size(), error);
}

bool CImageFile::Encode(const CDib& dib, ImageFormat format, std::vector<BYTE>& bytes,
                        CString& error, int jpegQuality)
{
    // The format comes from the caller; DetectFormat plays no part in writing.
    switch (format)
    {
    case ImageFormat::Bmp:
        return CBmpFile::Write(dib, bytes, error);
    case ImageFormat::Png:
        return CPngFile::Write(dib, bytes, error);
    case ImageFormat::Jpeg:
        return CJpegFile::Write(dib, jpegQuality, bytes, error);
    case ImageFormat::Gif:
        return CGifFile::Write(dib, bytes, error);
    default:
        error = "The picture format is not one this program writes.";
        return false;
    }
}

bool CImageFile::Save(const CString& path, const CDib& dib, ImageFormat format, CString& error,
                      int jpegQuality)
{
    std::vector<BYTE> bytes;
    // The whole file is encoded before anything is written, so an encoding failure leaves the disk
    // untouched.
    if (!Encode(dib, format, bytes, error, jpegQuality))
        return false;
    return SaveBytes(path, bytes, error);
}

bool CImageFile::SaveBytes(const CString& path, const std::vector<BYTE>& bytes, CString& error)
{
    const int failure = FileReplacement::Replace(
        path.ToUtf8(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // A nonzero result is an errno value, turned into text by strerror.
    if (failure != 0)
    {
        error.Format("The picture \"%s\" cannot be written: %s", path.GetString(),
                     std::strerror(failure));
        return false;
    }
    return true;
}
