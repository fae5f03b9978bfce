/*
 * Wraps TurboJPEG, loaded at run time through TurboJpegCalls, for 24-bit blue-green-red pictures.
 * Read checks the library, reads only the header size and validates it with CDib::CheckSize. Only
 * then does it allocate the CDib that Decode fills. Write converts any other bit count to 24
 * before Encode. Each coder handle lives in a TjHandle for one call.
 */
#include "gdi/JpegFile.h"

#include "gdi/Dib.h"
#include "gdi/TurboJpegCalls.h"

#include <algorithm>
#include <climits>

namespace
{

constexpr int kMinQuality = 1;
constexpr int kMaxQuality = 100;

// TurboJPEG's calls; every public call makes sure they are there first.
const TurboJpegCalls& TurboJpeg()
{
    std::string error;
    return *TurboJpegCalls::Get(error);
}

// Answers only whether the calls exist; the reason text is dropped.
bool TurboJpegLoaded()
{
    std::string error;
    return TurboJpegCalls::Get(error) != nullptr;
}

// Owns one compressor or decompressor handle and destroys it on every return path.
class TjHandle
{
public:
    explicit TjHandle(tjhandle handle) : m_handle(handle) {}
    ~TjHandle()
    {
        if (m_handle != nullptr)
            TurboJpeg().tjDestroy(m_handle);
    }
    TjHandle(const TjHandle&) = delete;
    TjHandle& operator=(const TjHandle&) = delete;
    tjhandle Get() const { return m_handle; }

private:
    tjhandle m_handle;
};

// TurboJPEG takes the size as unsigned long, so an empty buffer or one too long for that type is
// refused before the cast.
bool Fits(std::size_t size)
{
    return size > 0 && size <= static_cast<std::size_t>(ULONG_MAX);
}

} // namespace

bool CJpegFile::IsAvailable(CString& error)
{
    std::string missing;
    if (TurboJpegCalls::Get(missing) != nullptr)
        return true;
    error = CString::FromUtf8(missing);
    return false;
}

bool CJpegFile::Encode(const BYTE* pixels, int width, int height, int pitch, bool bottomUp,
                       int quality, std::vector<BYTE>& file)
{
    // Cleared first so that any failure leaves `file` empty.
    file.clear();
    if (pixels == nullptr || width < 1 || height < 1 || !TurboJpegLoaded())
        return false;
    TjHandle compressor(TurboJpeg().tjInitCompress());
    if (compressor.Get() == nullptr)
        return false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Chroma is subsampled 4:2:0, and quality is clamped, so 0 becomes 1 and 150 becomes 100.
    const int result =
        TurboJpeg().tjCompress2(compressor.Get(), pixels, width, pitch, height, TJPF_BGR, &buffer,
                                &size, TJSAMP_420, std::clamp(quality, kMinQuality, kMaxQuality),
                                TJFLAG_ACCURATEDCT | (bottomUp ? TJFLAG_BOTTOMUP : 0));
    if (result == 0 && buffer != nullptr)
        file.assign(buffer, buffer + size);
    // The output buffer is allocated by TurboJPEG and is released here whichever way compression
    // went, after its bytes are copied.
    TurboJpeg().tjFree(buffer);
    return result == 0 && !file.empty();
}

bool CJpegFile::Write(const CDib& dib, int quality, std::vector<BYTE>& file, CString& error)
{
    if (!IsAvailable(error))
        return false;
    std::unique_ptr<CDib> converted;
    const CDib* source = &dib;
    // Any other depth is converted first; a failed conversion leaves `source` null, which the test
    // below turns into the error.
    if (dib.GetBitCount() != 24)
    {
        converted = dib.ConvertTo(24);
        source = converted.get();
    }
    if (source == nullptr || source->IsEmpty() ||
        !Encode(source->GetBits(), source->GetWidth(), source->GetHeight(), source->GetStride(),
                true, quality, file))
    {
        error = "The picture cannot be encoded as JPEG.";
        return false;
    }
    return true;
}

bool CJpegFile::ReadSize(const BYTE* data, std::size_t size, int& width, int& height)
{
    // Reads only the header, so the size is known before any pixel memory exists.
    if (data == nullptr || !Fits(size) || !TurboJpegLoaded())
        return false;
    TjHandle decompressor(TurboJpeg().tjInitDecompress());
    if (decompressor.Get() == nullptr)
        return false;
    int subsampling = 0, colorspace = 0;
    return TurboJpeg().tjDecompressHeader3(decompressor.Get(), data,
                                           static_cast<unsigned long>(size), &width, &height,
                                           &subsampling, &colorspace) == 0;
}

bool CJpegFile::Decode(const BYTE* data, std::size_t size, BYTE* pixels, int width, int height,
                       int pitch, bool bottomUp)
{
    if (data == nullptr || pixels == nullptr || !Fits(size) || !TurboJpegLoaded())
        return false;
    TjHandle decompressor(TurboJpeg().tjInitDecompress());
    if (decompressor.Get() == nullptr)
        return false;
    // Rows are written into `pixels` `pitch` bytes apart, bottom row first when bottomUp.
    if (TurboJpeg().tjDecompress2(decompressor.Get(), data, static_cast<unsigned long>(size),
                                  pixels, width, pitch, height, TJPF_BGR,
                                  TJFLAG_ACCURATEDCT | (bottomUp ? TJFLAG_BOTTOMUP : 0)) != 0)
    {
        // A truncated file decodes with a warning: what was decoded stays.
        return TurboJpeg().tjGetErrorCode(decompressor.Get()) == TJERR_WARNING;
    }
    return true;
}

std::unique_ptr<CDib> CJpegFile::Read(const BYTE* data, std::size_t size, CString& error)
{
    if (!IsAvailable(error))
        return nullptr;
    int width = 0, height = 0;
    if (!ReadSize(data, size, width, height))
    {
        error = "The file is not a JPEG picture this program reads.";
        return nullptr;
    }
    // A header can claim any size; CheckSize refuses a bad one with its own message before
    // allocation.
    if (!CDib::CheckSize(width, height, &error))
        return nullptr;
    auto dib = std::make_unique<CDib>();
    // Decodes bottom-up into the CDib's rows, matching Write, which also encodes them bottom-up.
    if (!dib->Create(width, height, 24) ||
        !Decode(data, size, dib->GetBits(), width, height, dib->GetStride(), true))
    {
        error = "The JPEG picture is damaged.";
        return nullptr;
    }
    return dib;
}
