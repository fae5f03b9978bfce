// Bytes read as a stored picture, and as an embedded item's presentation
// stream: a clean refusal, or a picture that every helper and filter
// handles without reading past its end.

#include "image/DibBuffer.h"
#include "image/ImageFilters.h"
#include "image/MetafilePlayer.h"
#include "image/OlePresentation.h"
#include "image/PictureCodec.h"
#include "image/PictureImport.h"
#include "image/Resample.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// Pictures larger than this are only checked, not filtered, to keep runs fast.
constexpr long long kFilteredPixels = 1 << 16;

void Exercise(const ImageBuffer& picture)
{
    dib::Layout layout;
    if (!dib::ReadLayout(picture, layout) || !dib::IsPlain(layout))
        std::abort(); // the kept form is always plain
    if (static_cast<long long>(layout.width) * layout.height > kFilteredPixels)
        return;
    const ImageBuffer wide = dib::ConvertTo24(picture);
    if (wide.empty())
        std::abort();
    for (int angle : {90, 180, 270})
        if (dib::RotateDib(picture, angle, 0).empty())
            std::abort();
    using namespace imagefilter;
    if (ColourEffect(picture, kNegative, 70, 30).empty())
        std::abort();
    for (int method = 0; method < 4; ++method)
    {
        MonoSettings settings;
        settings.method = method;
        if (MonochromeConvert(picture, settings).empty())
            std::abort();
    }
    PhotoEffect(picture, RECT{0, 0, layout.width, layout.height}, 4);
    Resample24(wide, layout.width * 3 / 2 + 1, layout.height / 2 + 1, 150, 50);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ByteView bytes(data, size);
    olepresentation::Presentation presentation;
    CString reason;
    if (olepresentation::Read(bytes, presentation, reason) != !presentation.picture.empty())
        std::abort();
    ImageBuffer unpacked;
    if (picturecodec::HasPrefix(bytes) && picturecodec::Unpack(bytes, unpacked))
        bytes = unpacked;
    dib::PictureExtent(bytes);
    dib::StoredSize(bytes);
    const int code = pictureimport::FormatFromContent(bytes);
    CString error;
    const ImageBuffer picture = pictureimport::ImportBytes(bytes, code, &error);
    if (picture.empty())
        return 0;
    if (dib::KindOf(picture) == dib::kPlaceable || dib::KindOf(picture) == dib::kEnhanced)
    {
        std::vector<std::uint32_t> pixels;
        metafileplayer::Play(picture, 16, 12, pixels);
        return 0;
    }
    if (dib::IsBitmapFile(picture))
        Exercise(picture);
    return 0;
}
