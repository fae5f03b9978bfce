/*
 * Reads the first picture of a GIF held in memory into an 8-bit CDib, and writes a CDib as a
 * one-picture GIF into a byte vector, calling giflib through the table opened on demand. Reading
 * feeds giflib from a cursor over the bytes, skips extension records and puts interlaced rows in
 * their places. Writing uses the DIB's own colour table for pictures of 8 bits or fewer. For
 * true-colour pictures it builds a table, exact up to 256 colours and quantised beyond. Each
 * failure answers false or null with a sentence in error.
 */
#include "gdi/GifFile.h"

#include "gdi/Dib.h"
#include "gdi/GifCalls.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace
{

// giflib's calls; Read and Write make sure they are there first.
const GifCalls& Gif()
{
    // The error text is dropped because Read and Write call GifLoaded before anything reaches
    // here, so Get answers the table.
    std::string error;
    return *GifCalls::Get(error);
}

// False, with the reason in `error`, when giflib cannot be opened.
bool GifLoaded(CString& error)
{
    std::string missing;
    if (GifCalls::Get(missing) != nullptr)
        return true;
    error = CString::FromUtf8(missing);
    return false;
}

// A GIF colour table holds at most 256 entries, the range of an 8-bit index.
constexpr int kMaxColors = 256;

struct Reader
{
    const BYTE* data;
    std::size_t size;
    // Never beyond size, because ReadBytes clamps each copy.
    std::size_t position;
};

// giflib's read callback: never reads past the end (C, no exceptions).
int ReadBytes(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* reader = static_cast<Reader*>(gif->UserData);
    if (length <= 0)
        return 0;
    // Copies at most what is left: with size 10 and position 8, a request for 5 copies 2 and
    // answers 2, and at the end it answers 0.
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(length), reader->size - reader->position);
    std::memcpy(buffer, reader->data + reader->position, n);
    reader->position += n;
    return static_cast<int>(n);
}

int WriteBytes(GifFileType* gif, const GifByteType* buffer, int length)
{
    // UserData is the vector Write passed to EGifOpen; each block is appended and its whole length
    // answered as written.
    auto* out = static_cast<std::vector<BYTE>*>(gif->UserData);
    if (length > 0)
        out->insert(out->end(), buffer, buffer + length);
    return length;
}

class GifReader
{
public:
    // Owns the decoder handle, possibly null, and closes it on every return from Read, ignoring
    // the close error.
    explicit GifReader(GifFileType* gif) : m_gif(gif) {}
    ~GifReader()
    {
        if (m_gif != nullptr)
        {
            int error = 0;
            Gif().DGifCloseFile(m_gif, &error);
        }
    }
    GifReader(const GifReader&) = delete;
    GifReader& operator=(const GifReader&) = delete;
    GifFileType* Get() const { return m_gif; }

private:
    GifFileType* m_gif;
};

CString GifError(const char* what, int code)
{
    CString text;
    // A null reason becomes "unknown error".
    const char* reason = Gif().GifErrorString(code);
    text.Format("%s: %s", what, reason ? reason : "unknown error");
    return text;
}

bool ReadPicture(GifFileType* gif, CDib& dib, CString& error)
{
    if (Gif().DGifGetImageDesc(gif) == GIF_ERROR)
    {
        error = GifError("The GIF picture's description is damaged", gif->Error);
        return false;
    }
    const GifImageDesc& desc = gif->Image;
    // CheckSize refuses sizes a CDib cannot hold and fills error itself.
    if (!CDib::CheckSize(desc.Width, desc.Height, &error))
        return false;
    // The picture's own colour table takes precedence over the screen's global one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (map == nullptr || map->Colors == nullptr || map->ColorCount < 1)
    {
        error = "The GIF picture has no colour table.";
        return false;
    }
    std::vector<RGBQUAD> colors;
    // Only the first 256 entries are kept, each RGB triple reordered into the blue, green, red of
    // an RGBQUAD.
    for (int i = 0; i < std::min(map->ColorCount, kMaxColors); ++i)
        colors.push_back(RGBQUAD{map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0});
    // At 8 bits a pixel each GIF colour index is stored as it is.
    if (!dib.Create(desc.Width, desc.Height, 8, std::move(colors)))
    {
        error = "The GIF picture is too large.";
        return false;
    }
    // One row buffer serves every row; each decoded row of Width indices is copied into the DIB
    // row it belongs to.
    std::vector<GifPixelType> line(desc.Width);
    auto readRow = [&](int y)
    {
        if (Gif().DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
        {
            error = GifError("The GIF picture is damaged", gif->Error);
            return false;
        }
        std::memcpy(dib.GetRow(y), line.data(), line.size());
        return true;
    };
    if (desc.Interlace)
    {
        // Four passes: every 8th row from 0, every 8th from 4, every 4th
        // from 2, every 2nd from 1.
        constexpr int kStart[] = {0, 4, 2, 1};
        constexpr int kStep[] = {8, 8, 4, 2};
        // For a 10-row picture the rows arrive as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < desc.Height; y += kStep[pass])
                if (!readRow(y))
                    return false;
    }
    else
    {
        for (int y = 0; y < desc.Height; ++y)
            if (!readRow(y))
                return false;
    }
    return true;
}

// A colour table and one index a pixel for a true-colour picture.
bool Palettize(const CDib& dib, std::vector<GifColorType>& table, std::vector<GifByteType>& indices)
{
    // First tries an exact table, where each new colour takes the next index in order of first
    // appearance. Meeting a 257th colour breaks the inner loop, and `fits` stops the outer one.
    const int w = dib.GetWidth(), h = dib.GetHeight();
    const std::size_t count = static_cast<std::size_t>(w) * h;
    indices.resize(count);
    std::unordered_map<COLORREF, int> exact;
    bool fits = true;
    for (int y = 0; y < h && fits; ++y)
        for (int x = 0; x < w; ++x)
        {
            const COLORREF c = dib.GetPixel(x, y);
            auto found = exact.find(c);
            if (found == exact.end())
            {
                if (static_cast<int>(exact.size()) == kMaxColors)
                {
                    fits = false;
                    break;
                }
                found = exact.emplace(c, static_cast<int>(exact.size())).first;
                table.push_back(GifColorType{GetRValue(c), GetGValue(c), GetBValue(c)});
            }
            indices[static_cast<std::size_t>(y) * w + x] = static_cast<GifByteType>(found->second);
        }
    // The table then holds exactly the distinct colours and every pixel has its index.
    if (fits)
        return true;
    // More than 256 colours: a quantised table.
    std::vector<GifByteType> red(count), green(count), blue(count);
    // Every pixel is split into three planes for GifQuantizeBuffer, which overwrites indices; the
    // table partly filled by the exact pass is reset to 256 black entries.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const COLORREF c = dib.GetPixel(x, y);
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            red[i] = GetRValue(c);
            green[i] = GetGValue(c);
            blue[i] = GetBValue(c);
        }
    int size = kMaxColors;
    table.assign(kMaxColors, GifColorType{0, 0, 0});
    if (Gif().GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &size,
                                red.data(), green.data(), blue.data(), indices.data(),
                                table.data()) == GIF_ERROR)
        return false;
    // size, passed by address, comes back as the table length used, and at least one entry is
    // kept.
    table.resize(std::max(1, size));
    return true;
}

} // namespace

std::unique_ptr<CDib> CGifFile::Read(const BYTE* data, std::size_t size, CString& error)
{
    // Opening the library comes first so every later Gif() call finds the table.
    if (!GifLoaded(error))
        return nullptr;
    // Six bytes is the length of a GIF's signature and version header.
    if (data == nullptr || size < 6)
    {
        error = "The file is too short to be a GIF picture.";
        return nullptr;
    }
    Reader reader{data, size, 0};
    int code = 0;
    // GifReader takes the handle even when it is null; its destructor skips a null handle.
    GifReader gif(Gif().DGifOpen(&reader, ReadBytes, &code));
    if (gif.Get() == nullptr)
    {
        error = GifError("The file is not a GIF picture this program reads", code);
        return nullptr;
    }
    auto dib = std::make_unique<CDib>();
    // Records are read until the first picture, so any later pictures are never reached.
    for (;;)
    {
        GifRecordType record;
        if (Gif().DGifGetRecordType(gif.Get(), &record) == GIF_ERROR)
        {
            error = GifError("The GIF file is damaged", gif.Get()->Error);
            return nullptr;
        }
        if (record == IMAGE_DESC_RECORD_TYPE)
            return ReadPicture(gif.Get(), *dib, error) ? std::move(dib) : nullptr;
        if (record == EXTENSION_RECORD_TYPE)
        {
            int type = 0;
            GifByteType* block = nullptr;
            if (Gif().DGifGetExtension(gif.Get(), &type, &block) == GIF_ERROR)
            {
                error = GifError("The GIF file is damaged", gif.Get()->Error);
                return nullptr;
            }
            // Every extension is walked block by block until giflib answers null and is then
            // discarded, whatever its type.
            while (block != nullptr)
                if (Gif().DGifGetExtensionNext(gif.Get(), &block) == GIF_ERROR)
                {
                    error = GifError("The GIF file is damaged", gif.Get()->Error);
                    return nullptr;
                }
            continue;
        }
        if (record == TERMINATE_RECORD_TYPE)
            break;
    }
    // Reached only when the terminator comes before any picture.
    error = "The GIF file holds no picture.";
    return nullptr;
}

bool CGifFile::Write(const CDib& dib, std::vector<BYTE>& file, CString& error)
{
    // Cleared first so that every failure leaves the output empty.
    file.clear();
    if (!GifLoaded(error))
        return false;
    if (dib.IsEmpty())
    {
        error = "There is no picture to write.";
        return false;
    }
    std::vector<GifColorType> table;
    std::vector<GifByteType> indices;
    // Pictures of 8 bits or fewer keep their own colour table, and GetIndex gives each pixel's
    // entry.
    if (dib.GetBitCount() <= 8)
    {
        for (const RGBQUAD& q : dib.GetColors())
            table.push_back(GifColorType{q.rgbRed, q.rgbGreen, q.rgbBlue});
        indices.resize(static_cast<std::size_t>(dib.GetWidth()) * dib.GetHeight());
        for (int y = 0; y < dib.GetHeight(); ++y)
            for (int x = 0; x < dib.GetWidth(); ++x)
                indices[static_cast<std::size_t>(y) * dib.GetWidth() + x] =
                    static_cast<GifByteType>(dib.GetIndex(x, y));
    }
    else if (!Palettize(dib, table, indices))
    {
        error = "The picture's colours cannot be reduced for GIF.";
        return false;
    }
    // A GIF colour table has a power of two entries, at least two.
    int entries = 2;
    // For example, 3 colours give 4 entries, 200 give 256 and 1 gives 2; the added entries are
    // black.
    while (entries < static_cast<int>(table.size()))
        entries *= 2;
    table.resize(entries, GifColorType{0, 0, 0});
    // From here map must be freed on every path, including the EGifOpen failure.
    ColorMapObject* map = Gif().GifMakeMapObject(entries, table.data());
    if (map == nullptr)
    {
        error = "The GIF colour table cannot be made.";
        return false;
    }
    int code = 0;
    GifFileType* gif = Gif().EGifOpen(&file, WriteBytes, &code);
    if (gif == nullptr)
    {
        Gif().GifFreeMapObject(map);
        error = GifError("The GIF file cannot be written", code);
        return false;
    }
    // true asks for the GIF89 version.
    Gif().EGifSetGifVersion(gif, true);
    // Screen and picture both cover the whole DIB at (0,0), non-interlaced, with no local table so
    // the global map applies; GifBitSize turns the entry count into bits, e.g. 256 into 8.
    bool ok = Gif().EGifPutScreenDesc(gif, dib.GetWidth(), dib.GetHeight(),
                                      Gif().GifBitSize(entries), 0, map) != GIF_ERROR &&
              Gif().EGifPutImageDesc(gif, 0, 0, dib.GetWidth(), dib.GetHeight(), false, nullptr) !=
                  GIF_ERROR;
    // Rows are written top to bottom from indices, stopping at the first failure.
    for (int y = 0; ok && y < dib.GetHeight(); ++y)
        ok = Gif().EGifPutLine(gif, indices.data() + static_cast<std::size_t>(y) * dib.GetWidth(),
                               dib.GetWidth()) != GIF_ERROR;
    // The first failure's code is kept; a close error is used only when every earlier step
    // succeeded.
    if (!ok)
        code = gif->Error;
    int closeError = 0;
    if (Gif().EGifCloseFile(gif, &closeError) == GIF_ERROR && ok)
    {
        ok = false;
        code = closeError;
    }
    // The map is freed only after the file is closed.
    Gif().GifFreeMapObject(map);
    if (!ok)
    {
        // A failed write leaves no partial bytes behind.
        file.clear();
        error = GifError("The GIF file cannot be written", code);
    }
    return ok;
}
