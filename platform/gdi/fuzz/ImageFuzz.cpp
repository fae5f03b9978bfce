// Bytes read as a picture of any format: a clean refusal with a reason, or a
// picture that can be drawn and saved as PNG.

#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

// Pictures larger than this are only decoded, not drawn, to keep runs fast.
constexpr long long kDrawnPixels = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CString error;
    const auto dib = CImageFile::LoadBytes(data, size, error);
    if (!dib)
    {
        if (error.IsEmpty())
            std::abort();
        return 0;
    }
    if (static_cast<long long>(dib->GetWidth()) * dib->GetHeight() > kDrawnPixels)
        return 0;
    CImageDC dc(16, 16);
    std::vector<BYTE> info;
    if (dc.StretchDIBits(0, 0, 16, 16, 0, 0, dib->GetWidth(), dib->GetHeight(), dib->GetBits(),
                         dib->Info(info), DIB_RGB_COLORS, SRCCOPY) == 0)
        std::abort();
    std::vector<BYTE> png;
    if (!CImageFile::Encode(*dib, ImageFormat::Png, png, error))
        std::abort();
    const auto back = CImageFile::LoadBytes(png.data(), png.size(), error);
    if (!back || back->GetWidth() != dib->GetWidth() || back->GetHeight() != dib->GetHeight())
        std::abort();
    return 0;
}
