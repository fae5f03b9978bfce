#include "image/MetafilePlayer.h"

#include "image/Bytes.h"

#include <cairo.h>
#include <emf2svg.h>
#include <librsvg/rsvg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
#include <uemf_safe.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using imagebytes::Refuse;

namespace
{
// True when the metafile header after the placeable one is whole and its
// largest record fits in the bytes there are. libwmf allocates that record
// size up front, so 53 hostile bytes could ask it for gigabytes.
bool WmfHeaderIsSound(ByteView metafile)
{
    constexpr std::size_t kHeaderBytes = 18;
    if (metafile.size() < dib::kPlaceableHeaderSize + kHeaderBytes)
        return false;
    const BYTE* header = metafile.data() + dib::kPlaceableHeaderSize;
    const std::size_t words = (metafile.size() - dib::kPlaceableHeaderSize) / 2;
    const uint32_t headerWords = imagebytes::Le16(header + 2);
    const uint32_t maxRecordWords = imagebytes::Le32(header + 12);
    return headerWords == kHeaderBytes / 2 && maxRecordWords >= 3 && maxRecordWords <= words;
}

// A placeable metafile as SVG text of width x height through libwmf's SVG
// device layer. The picture is the frame its header gives, not only the
// part it draws on.
bool WmfToSvg(ByteView metafile, int width, int height, std::string& svg)
{
    RECT frame;
    if (!dib::GetPlaceableBounds(metafile, frame) || !WmfHeaderIsSound(metafile))
        return false;
    const int unitsPerInch = imagebytes::Le16(metafile.data() + 14);
    if (unitsPerInch <= 0 || frame.right == frame.left || frame.bottom == frame.top)
        return false;
    wmfAPI* api = nullptr;
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_svg_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None)
    {
        if (api)
            wmf_api_destroy(api);
        return false;
    }
    // libwmf reads the bytes and never writes them.
    std::vector<unsigned char> copy(metafile.begin(), metafile.end());
    bool done = false;
    wmfD_Rect bounds;
    if (wmf_mem_open(api, copy.data(), static_cast<long>(copy.size())) == wmf_E_None &&
        wmf_scan(api, 0, &bounds) == wmf_E_None)
    {
        wmf_svg_t* device = WMF_SVG_GetData(api);
        // libwmf works in points.
        const float toPoints = 72.0f / static_cast<float>(unitsPerInch);
        bounds.TL.x = static_cast<float>(std::min(frame.left, frame.right)) * toPoints;
        bounds.TL.y = static_cast<float>(std::min(frame.top, frame.bottom)) * toPoints;
        bounds.BR.x = static_cast<float>(std::max(frame.left, frame.right)) * toPoints;
        bounds.BR.y = static_cast<float>(std::max(frame.top, frame.bottom)) * toPoints;
        device->out = wmf_stream_create(api, nullptr);
        device->bbox = bounds;
        device->width = static_cast<unsigned>(width);
        device->height = static_cast<unsigned>(height);
        const bool played = device->out && wmf_play(api, 0, &bounds) == wmf_E_None;
        char* text = nullptr;
        unsigned long length = 0;
        if (device->out)
            wmf_stream_destroy(api, device->out, &text, &length);
        if (played && text)
        {
            svg.assign(text, length);
            done = !svg.empty();
        }
        // The stream's text is libwmf's own, freed with the rest of its
        // memory below.
    }
    wmf_api_destroy(api);
    return done;
}

constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrEof = 14;

// True when every record of an enhanced metafile lies within it and holds
// what its own counts say, up to the end record. The converter trusts the
// records, so a damaged one must not reach it.
bool RecordsAreSound(const std::vector<char>& bytes, std::size_t length)
{
    std::size_t at = 0;
    bool first = true;
    while (at + 8 <= length)
    {
        const char* record = bytes.data() + at;
        const auto* raw = reinterpret_cast<const BYTE*>(record);
        const uint32_t type = imagebytes::Le32(raw);
        const uint32_t size = imagebytes::Le32(raw + 4);
        // The record's own check reads only within the size it states.
        if (size < 8 || size % 4 != 0 || size > length - at || (first && type != kEmrHeader) ||
            !U_emf_record_safe(record))
            return false;
        if (type == kEmrEof)
            return true;
        first = false;
        at += size;
    }
    return false;
}

// An enhanced metafile as SVG text through libemf2svg.
bool EmfToSvg(ByteView metafile, std::string& svg)
{
    // Zeros after the metafile: nothing the converter reads near its end
    // lies outside the copy.
    std::vector<char> copy(metafile.begin(), metafile.end());
    copy.resize(copy.size() + 64, 0);
    if (!RecordsAreSound(copy, metafile.size()))
        return false;
    generatorOptions options;
    std::memset(&options, 0, sizeof options);
    char space[] = "svg";
    options.nameSpace = space;
    options.svgDelimiter = true;
    options.emfplus = true;
    char* text = nullptr;
    std::size_t length = 0;
    const int ok = emf2svg(copy.data(), metafile.size(), &text, &length, &options);
    if (ok && text)
        svg.assign(text, length);
    std::free(text);
    return ok && !svg.empty();
}

struct SurfaceDeleter
{
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
} // namespace

namespace metafileplayer
{
bool Play(ByteView metafile, int width, int height, std::vector<std::uint32_t>& pixels,
          CString* error)
{
    pixels.clear();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return Refuse(error, "The metafile cannot be drawn at that size.");
    const std::size_t size = dib::StoredSize(metafile);
    const dib::PictureKind kind = dib::KindOf(metafile);
    if (size == 0 || (kind != dib::kPlaceable && kind != dib::kEnhanced))
        return Refuse(error, "The data is not a metafile.");
    const ByteView own = metafile.first(size);
    std::string svg;
    if (!(kind == dib::kPlaceable ? WmfToSvg(own, width, height, svg) : EmfToSvg(own, svg)))
        return Refuse(error, "The metafile cannot be played.");

    GError* failure = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()),
                                                   svg.size(), &failure);
    if (!handle)
    {
        if (failure)
            g_error_free(failure);
        return Refuse(error, "The metafile's drawing cannot be read.");
    }
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    bool drawn = false;
    if (cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS)
    {
        cairo_t* cr = cairo_create(surface.get());
        // A metafile played into a rectangle fills it, whatever its own
        // proportions.
        RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
        gdouble ownWidth = 0;
        gdouble ownHeight = 0;
        if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &ownWidth, &ownHeight) &&
            ownWidth > 0 && ownHeight > 0)
        {
            cairo_scale(cr, width / ownWidth, height / ownHeight);
            viewport.width = ownWidth;
            viewport.height = ownHeight;
        }
        drawn = rsvg_handle_render_document(handle, cr, &viewport, &failure);
        cairo_destroy(cr);
    }
    if (failure)
        g_error_free(failure);
    g_object_unref(handle);
    if (!drawn)
        return Refuse(error, "The metafile's drawing cannot be drawn.");
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width, data + y * stride,
                    static_cast<std::size_t>(width) * 4);
    return true;
}
} // namespace metafileplayer
