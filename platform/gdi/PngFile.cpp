/*
 * Converts PNG data in memory to and from CDib pictures with libpng. Read and ReadIndexed share
 * one pattern. They check the signature and make libpng read from a ReadState through ReadData.
 * Any libpng error is copied into that state by OnError, which longjmps back to the setjmp point;
 * there the libpng structures are destroyed and the message reported. Read has libpng turn every
 * format into 8-bit BGR or BGRA rows written straight into the picture. ReadIndexed keeps palette
 * or grey indices and builds a colour table. Write uses libpng's simplified png_image API, which
 * measures and then encodes into memory.
 */
#include "gdi/PngFile.h"

#include "gdi/Dib.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

// What libpng's callbacks share with the reader: plain data only, because
// an error leaves the callbacks through longjmp.
struct ReadState
{
    const BYTE* data;
    std::size_t size;
    // The next byte ReadData hands out; it never passes size.
    std::size_t position;
    // Filled by OnError with libpng's message, cut to fit, for the damaged-file error.
    char message[200];
};

void ReadData(png_structp png, png_bytep out, png_size_t length)
{
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    // Comparing against the bytes left cannot overflow, as position + length could. A short file
    // raises a libpng error that goes through OnError.
    if (length > state->size - state->position)
        png_error(png, "the file is cut short");
    std::memcpy(out, state->data + state->position, length);
    state->position += length;
}

void OnError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message ? message : "");
    // Does not return: control goes back to the setjmp in Read or ReadIndexed.
    png_longjmp(png, 1);
}

// Warnings are dropped, so only errors stop a read.
void OnWarning(png_structp, png_const_charp) {}

} // namespace

std::unique_ptr<CDib> CPngFile::Read(const BYTE* data, std::size_t size, CString& error)
{
    // The first eight bytes must be the PNG signature.
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0)
    {
        error = "The file is not a PNG picture.";
        return nullptr;
    }
    // Everything the error path touches exists before setjmp.
    ReadState state{data, size, 0, ""};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    auto dib = std::make_unique<CDib>();
    std::vector<png_bytep> rows;
    if (png == nullptr || info == nullptr)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "The PNG reader cannot be started.";
        return nullptr;
    }
    // setjmp returns a second time, nonzero, when OnError longjmps. The structures are freed there
    // and the saved message is reported.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        error.Format("The PNG file is damaged: %s", state.message);
        return nullptr;
    }
    png_set_read_fn(png, &state, ReadData);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // CheckSize writes its own reason into error when it refuses the size.
    if (!CDib::CheckSize(width, height, &error))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    const int colorType = png_get_color_type(png, info);
    // Alpha comes from an alpha channel or a tRNS chunk; png_set_tRNS_to_alpha below turns the
    // chunk into a channel.
    const bool alpha =
        (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Every kind of PNG becomes 8-bit blue, green, red (and alpha).
    png_set_scale_16(png);
    png_set_packing(png);
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
    png_set_tRNS_to_alpha(png);
    png_set_bgr(png);
    // Lets libpng undo interlacing, so that png_read_image can deliver whole final rows.
    png_set_interlace_handling(png);
    // Applies the transforms, so the row size below reflects the output format.
    png_read_update_info(png, info);
    // The decoded row must be exactly 3 or 4 bytes a pixel, to match a 24- or 32-bit picture row.
    // A 100-pixel-wide picture with transparency must give 400 bytes.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * (alpha ? 4 : 3) ||
        !dib->Create(static_cast<int>(width), static_cast<int>(height), alpha ? 32 : 24))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "The PNG picture's format is not supported.";
        return nullptr;
    }
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = dib->GetRow(static_cast<int>(y));
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    dib->SetHasAlpha(alpha);
    return dib;
}

std::unique_ptr<CDib> CPngFile::ReadIndexed(const BYTE* data, std::size_t size, CString& error)
{
    // Cleared first, so an unsuitable PNG still returns with an empty error, unlike a damaged one.
    error.Empty();
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0)
    {
        error = "The file is not a PNG picture.";
        return nullptr;
    }
    ReadState state{data, size, 0, ""};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    auto dib = std::make_unique<CDib>();
    // Everything the error path touches exists before setjmp.
    std::vector<png_byte> indices;
    std::vector<png_bytep> rows;
    std::vector<RGBQUAD> colors;
    if (png == nullptr || info == nullptr)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "The PNG reader cannot be started.";
        return nullptr;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        error.Format("The PNG file is damaged: %s", state.message);
        return nullptr;
    }
    png_set_read_fn(png, &state, ReadData);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool palette = colorType == PNG_COLOR_TYPE_PALETTE;
    // Only palette PNGs, or grey ones of up to 8 bits without tRNS, pass. Anything else returns
    // null with the error still empty.
    if (!(palette || (colorType == PNG_COLOR_TYPE_GRAY && depth <= 8 && !transparent)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    if (!CDib::CheckSize(width, height, &error))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    if (palette)
    {
        png_colorp entries = nullptr;
        int count = 0;
        // Palette entries past 256 are ignored by the loop below.
        png_get_PLTE(png, info, &entries, &count);
        png_bytep alpha = nullptr;
        int alphas = 0;
        // Entries past the end of the tRNS list count as opaque (255).
        if (transparent)
            png_get_tRNS(png, info, &alpha, &alphas, nullptr);
        // The label's paper is white: an entry's transparency is laid on it.
        const auto onWhite = [](unsigned v, unsigned a)
        { return static_cast<BYTE>((v * a + 255 * (255 - a) + 127) / 255); };
        // An entry's value is blended towards white by its alpha. Black at alpha 128 gives (0 +
        // 255 × 127 + 127) / 255 = 127, mid grey; an opaque entry keeps its value.
        for (int i = 0; i < count && i < 256; ++i)
        {
            const unsigned a = i < alphas ? alpha[i] : 255;
            colors.push_back(RGBQUAD{onWhite(entries[i].blue, a), onWhite(entries[i].green, a),
                                     onWhite(entries[i].red, a), 0});
        }
    }
    else
    {
        const int levels = 1 << depth;
        for (int i = 0; i < levels; ++i)
        {
            // Grey levels are spread over 0 to 255. At depth 2 the four levels give 0, 85, 170 and
            // 255.
            const BYTE v = static_cast<BYTE>(i * 255 / (levels - 1));
            colors.push_back(RGBQUAD{v, v, v, 0});
        }
    }
    // Two-bit pictures have no bitmap depth of their own: they take four.
    const int bits = depth == 1 ? 1 : depth <= 4 ? 4 : 8;
    // png_set_packing gives one byte for each 1-, 2- or 4-bit sample, which the row check below
    // relies on.
    png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After packing, a row is exactly width bytes.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) ||
        !dib->Create(static_cast<int>(width), static_cast<int>(height), bits, colors))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "The PNG picture's format is not supported.";
        return nullptr;
    }
    // Indices are read into a separate width × height buffer and then copied with SetIndex, since
    // the picture may hold fewer than eight bits an index.
    indices.resize(static_cast<std::size_t>(width) * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = indices.data() + static_cast<std::size_t>(y) * width;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    // limit is 1, 15 or 255, and any larger index is cut to it.
    const int limit = (1 << bits) - 1;
    for (png_uint_32 y = 0; y < height; ++y)
        for (png_uint_32 x = 0; x < width; ++x)
            dib->SetIndex(static_cast<int>(x), static_cast<int>(y),
                          std::min<int>(rows[y][x], limit));
    return dib;
}

bool CPngFile::Write(const CDib& dib, std::vector<BYTE>& file, CString& error)
{
    // Emptied first, so file is empty on every failure path.
    file.clear();
    if (dib.IsEmpty())
    {
        error = "There is no picture to write.";
        return false;
    }
    png_image image;
    // The simplified API takes a zeroed png_image with only its version, size and format set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(dib.GetWidth());
    image.height = static_cast<png_uint_32>(dib.GetHeight());

    std::unique_ptr<CDib> converted;
    const CDib* source = &dib;
    std::vector<BYTE> indices;
    std::vector<BYTE> colormap;
    const void* buffer = nullptr;
    png_int_32 stride = 0;
    if (dib.GetBitCount() <= 8)
    {
        // One byte an index, top row first, and the table as blue, green, red.
        image.format = PNG_FORMAT_BGR_COLORMAP;
        // The colour map has exactly as many entries as the picture's colour table.
        image.colormap_entries = static_cast<png_uint_32>(dib.GetColors().size());
        for (const RGBQUAD& q : dib.GetColors())
        {
            colormap.push_back(q.rgbBlue);
            colormap.push_back(q.rgbGreen);
            colormap.push_back(q.rgbRed);
        }
        // One byte an index, copied through GetIndex whatever bit depth the picture stores.
        indices.resize(static_cast<std::size_t>(dib.GetWidth()) * dib.GetHeight());
        for (int y = 0; y < dib.GetHeight(); ++y)
            for (int x = 0; x < dib.GetWidth(); ++x)
                indices[static_cast<std::size_t>(y) * dib.GetWidth() + x] =
                    static_cast<BYTE>(dib.GetIndex(x, y));
        buffer = indices.data();
        stride = dib.GetWidth();
    }
    else
    {
        // A 32-bit picture without alpha is written from a 24-bit copy, so it comes out as RGB.
        if (dib.GetBitCount() == 32 && !dib.HasAlpha())
        {
            converted = dib.ConvertTo(24);
            if (!converted)
            {
                error = "The picture cannot be converted for PNG.";
                return false;
            }
            source = converted.get();
        }
        image.format = source->GetBitCount() == 32 ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
        buffer = source->GetBits();
        // A negative row_stride tells libpng that the rows of GetBits lie bottom-up, the last
        // image row first in memory.
        stride = -source->GetStride();
    }
    png_alloc_size_t size = 0;
    // The first pass only measures the encoded size.
    if (!png_image_write_get_memory_size(image, size, 0, buffer, stride,
                                         colormap.empty() ? nullptr : colormap.data()))
    {
        error.Format("The PNG file cannot be written: %s", image.message);
        png_image_free(&image);
        return false;
    }
    // The second pass writes into a buffer of that size. Afterwards size holds the bytes actually
    // written, and the vector is cut to it.
    file.resize(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, buffer, stride,
                                   colormap.empty() ? nullptr : colormap.data()))
    {
        error.Format("The PNG file cannot be written: %s", image.message);
        png_image_free(&image);
        file.clear();
        return false;
    }
    file.resize(size);
    // Releases libpng's internal state, as the failure paths also do.
    png_image_free(&image);
    return true;
}
