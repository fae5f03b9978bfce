/*
 * Keeps each bitmap's Cairo RGB24 surface in step with a DIB section's separate bits. Pull renders
 * the bits into the surface, and Push converts the surface back into bits. m_synced holds the bits
 * as of the last sync, so AcquireSurface can tell when the caller changed them. m_surfaceNewer,
 * together with a process-wide dirty set, records drawing not yet pushed, and FlushAll walks that
 * set. Reads and writes of surface pixels first ask the selecting context to FlushPending, so
 * queued drawing lands first. The DDB bit calls convert between 2-byte-padded rows and the
 * surface.
 */
#include "gdi/BitmapHandle.h"

#include "gdi/DeviceContext.h"
#include "gdi/Dib.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

namespace
{

// DIB sections with drawing their bits have not taken up, for GdiFlush.
struct DirtySet
{
    // Locked for every insert, erase and walk of the set.
    std::mutex mutex;
    std::set<CBitmapHandle*> bitmaps;
};

DirtySet& Dirty()
{
    // Allocated once and never deleted, so the set stays usable even for bitmaps destroyed during
    // static destruction.
    static DirtySet* set = new DirtySet;
    return *set;
}

std::uint32_t* SurfaceRow(cairo_surface_t* surface, int y)
{
    // The stride can exceed width * 4, so rows are located by the stride.
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                            static_cast<std::size_t>(y) *
                                                cairo_image_surface_get_stride(surface));
}

} // namespace

CBitmapHandle::CBitmapHandle(int width, int height, int bitsPixel)
    : CGdiHandle(OBJ_BITMAP), m_width(width), m_height(height), m_bitsPixel(bitsPixel)
{
    // RGB24 holds 32-bit pixels whose top byte is unused. A failed creation shows in the surface
    // status, which both factories check.
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo clears new surfaces to zero: black.
}

CBitmapHandle::~CBitmapHandle()
{
    {
        DirtySet& dirty = Dirty();
        std::lock_guard lock(dirty.mutex);
        // The bitmap leaves the set before its surface goes, so no later walk of the set finds it.
        dirty.bitmaps.erase(this);
    }
    cairo_surface_destroy(m_surface);
}

std::shared_ptr<CBitmapHandle> CBitmapHandle::CreateDdb(int width, int height, int bitsPixel)
{
    // Only 1- and 32-bit device-dependent bitmaps are made here; other depths go through
    // CreateDibSection.
    if (!CDib::CheckSize(width, height, nullptr) || (bitsPixel != 1 && bitsPixel != 32))
        return nullptr;
    // The constructor is private, hence the plain new. Shared ownership is what lets FlushAll
    // reach the bitmap through weak_from_this.
    std::shared_ptr<CBitmapHandle> bitmap(new CBitmapHandle(width, height, bitsPixel));
    if (cairo_surface_status(bitmap->m_surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return bitmap;
}

std::shared_ptr<CBitmapHandle> CBitmapHandle::CreateDibSection(const BITMAPINFO* info, UINT usage)
{
    DibFormat format;
    if (!dibpixels::ReadFormat(info, usage, format))
        return nullptr;
    std::shared_ptr<CBitmapHandle> bitmap(
        new CBitmapHandle(format.width, format.height, format.bitCount));
    if (cairo_surface_status(bitmap->m_surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    bitmap->m_dibSection = true;
    bitmap->m_format = std::move(format);
    bitmap->m_bits.assign(bitmap->m_format.ImageBytes(), 0);
    // Bits and surface count as in step from the start.
    bitmap->m_synced = bitmap->m_bits;
    // Zero bits are colour 0 of the table, which need not be black.
    bitmap->Pull();
    return bitmap;
}

cairo_surface_t* CBitmapHandle::AcquireSurface()
{
    if (m_dibSection)
    {
        // When both sides have changed, Push runs and overwrites the caller's writes, so the
        // drawing wins.
        if (m_surfaceNewer)
            Push();
        else if (m_bits != m_synced)
            Pull();
    }
    return m_surface;
}

void CBitmapHandle::MarkDrawn()
{
    // Only the first drawing after a sync registers the bitmap; device-dependent bitmaps never
    // enter the set.
    if (!m_dibSection || m_surfaceNewer)
        return;
    m_surfaceNewer = true;
    DirtySet& dirty = Dirty();
    std::lock_guard lock(dirty.mutex);
    dirty.bitmaps.insert(this);
}

void CBitmapHandle::FlushToBits()
{
    // Drawing the selecting context still holds is flushed first, so Push copies the final
    // surface.
    if (m_selectedIn != nullptr)
        m_selectedIn->FlushPending();
    if (m_dibSection && m_surfaceNewer)
        Push();
}

void CBitmapHandle::Pull()
{
    // The surface is flushed before its memory is written directly, and marked dirty afterwards,
    // following Cairo's rule for direct access.
    cairo_surface_flush(m_surface);
    for (int y = 0; y < m_height; ++y)
        dibpixels::ReadRow(m_format, m_bits.data() + m_format.RowOffset(y),
                           SurfaceRow(m_surface, y));
    cairo_surface_mark_dirty(m_surface);
    // After the pull, the bits and the surface agree.
    m_synced = m_bits;
}

void CBitmapHandle::Push()
{
    cairo_surface_flush(m_surface);
    for (int y = 0; y < m_height; ++y)
        dibpixels::WriteRow(m_format, SurfaceRow(m_surface, y),
                            m_bits.data() + m_format.RowOffset(y));
    // m_synced is updated so the next AcquireSurface does not pull back what was just pushed.
    m_synced = m_bits;
    m_surfaceNewer = false;
    DirtySet& dirty = Dirty();
    std::lock_guard lock(dirty.mutex);
    dirty.bitmaps.erase(this);
}

void CBitmapHandle::FlushAll()
{
    // The bitmaps are kept alive while they are flushed; one whose last
    // owner is letting it go (its destructor waits for the lock to leave
    // the set) is skipped.
    std::vector<std::shared_ptr<CBitmapHandle>> bitmaps;
    {
        DirtySet& dirty = Dirty();
        std::lock_guard lock(dirty.mutex);
        // The lock on weak_from_this fails once the last owner has let go, and such bitmaps are
        // skipped.
        for (CBitmapHandle* bitmap : dirty.bitmaps)
            if (auto alive = bitmap->weak_from_this().lock())
                bitmaps.push_back(std::static_pointer_cast<CBitmapHandle>(alive));
    }
    // The flush runs outside the lock because Push takes the same non-recursive mutex.
    for (const auto& bitmap : bitmaps)
        bitmap->FlushToBits();
}

std::vector<RGBQUAD> CBitmapHandle::GetColorTable() const
{
    std::vector<RGBQUAD> table;
    // Each palette entry 0xAARRGGBB is split into RGBQUAD blue, green, red.
    if (m_dibSection)
        for (std::uint32_t p : m_format.palette)
            table.push_back(RGBQUAD{static_cast<BYTE>(p), static_cast<BYTE>(p >> 8),
                                    static_cast<BYTE>(p >> 16), 0});
    else if (IsMonochrome())
        table = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    return table;
}

int CBitmapHandle::SetColorTable(int start, int count, const RGBQUAD* colors)
{
    // Returns 0 for a bitmap that is not a DIB section, for null colours, for a non-positive
    // count, or for a start outside the palette.
    if (!m_dibSection || colors == nullptr || start < 0 || count <= 0 ||
        start >= static_cast<int>(m_format.palette.size()))
        return 0;
    // Pending drawing is pushed into the bits first, so the re-render with the new palette keeps
    // it.
    FlushToBits();
    // The count is clamped to the palette's end; for example, a palette of 16 with start 14 and
    // count 5 gives n = 2.
    const int n = std::min<int>(count, static_cast<int>(m_format.palette.size()) - start);
    for (int i = 0; i < n; ++i)
        m_format.palette[start + i] = 0xFF000000u | (std::uint32_t(colors[i].rgbRed) << 16) |
                                      (std::uint32_t(colors[i].rgbGreen) << 8) | colors[i].rgbBlue;
    // The surface is re-rendered from the bits through the changed palette.
    Pull();
    return n;
}

int CBitmapHandle::GetDdbRowBytes() const
{
    // Rows are padded to 2 bytes. For example, width 10 at 1 bit gives (10 + 15) / 16 * 2 = 2
    // bytes, and width 17 gives 4 bytes.
    return (m_width * m_bitsPixel + 15) / 16 * 2;
}

std::size_t CBitmapHandle::SetDdbBits(const void* bits, std::size_t size)
{
    if (bits == nullptr || m_dibSection)
        return 0;
    const std::size_t rowBytes = GetDdbRowBytes();
    // Only whole rows are copied. For example, size 5 with 2-byte rows copies 2 rows and returns
    // 4.
    const int rows = static_cast<int>(std::min<std::size_t>(m_height, size / rowBytes));
    cairo_surface_flush(m_surface);
    const BYTE* source = static_cast<const BYTE*>(bits);
    for (int y = 0; y < rows; ++y)
    {
        const BYTE* row = source + y * rowBytes;
        std::uint32_t* out = SurfaceRow(m_surface, y);
        for (int x = 0; x < m_width; ++x)
        {
            if (m_bitsPixel == 1)
                out[x] = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
            else
                out[x] = 0xFF000000u | (std::uint32_t(row[4 * x + 2]) << 16) |
                         (std::uint32_t(row[4 * x + 1]) << 8) | row[4 * x];
        }
    }
    cairo_surface_mark_dirty(m_surface);
    return static_cast<std::size_t>(rows) * rowBytes;
}

std::size_t CBitmapHandle::GetDdbBits(void* bits, std::size_t size)
{
    if (bits == nullptr || m_dibSection)
        return 0;
    // Drawing queued by the selecting context lands before the surface is read.
    if (m_selectedIn != nullptr)
        m_selectedIn->FlushPending();
    const std::size_t rowBytes = GetDdbRowBytes();
    const int rows = static_cast<int>(std::min<std::size_t>(m_height, size / rowBytes));
    cairo_surface_flush(m_surface);
    BYTE* target = static_cast<BYTE*>(bits);
    for (int y = 0; y < rows; ++y)
    {
        BYTE* row = target + y * rowBytes;
        // The row is zeroed first, so the padding and every fourth byte stay zero, and the 1-bit
        // ORs start from clear bits.
        std::memset(row, 0, rowBytes);
        const std::uint32_t* in = SurfaceRow(m_surface, y);
        for (int x = 0; x < m_width; ++x)
        {
            if (m_bitsPixel == 1)
            {
                // Any nonzero RGB counts as white.
                if (in[x] & 0x00FFFFFF)
                    row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
            }
            else
            {
                row[4 * x] = static_cast<BYTE>(in[x]);
                row[4 * x + 1] = static_cast<BYTE>(in[x] >> 8);
                row[4 * x + 2] = static_cast<BYTE>(in[x] >> 16);
            }
        }
    }
    return static_cast<std::size_t>(rows) * rowBytes;
}

void CBitmapHandle::ReadPixels(std::vector<std::uint32_t>& pixels)
{
    if (m_selectedIn != nullptr)
        m_selectedIn->FlushPending();
    // For a DIB section, bits the caller wrote are taken into the surface before it is read.
    AcquireSurface();
    cairo_surface_flush(m_surface);
    pixels.resize(static_cast<std::size_t>(m_width) * m_height);
    for (int y = 0; y < m_height; ++y)
    {
        const std::uint32_t* row = SurfaceRow(m_surface, y);
        for (int x = 0; x < m_width; ++x)
            pixels[static_cast<std::size_t>(y) * m_width + x] = row[x] | 0xFF000000u;
    }
}

void CBitmapHandle::WritePixels(const std::vector<std::uint32_t>& pixels)
{
    // A vector of the wrong size is ignored without any change.
    if (pixels.size() != static_cast<std::size_t>(m_width) * m_height)
        return;
    if (m_selectedIn != nullptr)
        m_selectedIn->FlushPending();
    cairo_surface_flush(m_surface);
    for (int y = 0; y < m_height; ++y)
        std::memcpy(SurfaceRow(m_surface, y), pixels.data() + static_cast<std::size_t>(y) * m_width,
                    static_cast<std::size_t>(m_width) * 4);
    cairo_surface_mark_dirty(m_surface);
    // A section's bits are rewritten from the new pixels at once.
    if (m_dibSection)
    {
        m_surfaceNewer = true;
        Push();
    }
}

int CBitmapHandle::GetObjectData(int size, void* buffer) const
{
    BITMAP bitmap{};
    bitmap.bmType = 0;
    bitmap.bmWidth = m_width;
    bitmap.bmHeight = m_height;
    bitmap.bmWidthBytes =
        m_dibSection ? m_format.RowBytes() : (m_width * m_bitsPixel + 15) / 16 * 2;
    bitmap.bmPlanes = 1;
    bitmap.bmBitsPixel = static_cast<WORD>(m_bitsPixel);
    // For sections, bmBits points into m_bits, so it is valid only while the bitmap lives.
    bitmap.bmBits = m_dibSection ? const_cast<BYTE*>(m_bits.data()) : nullptr;
    // A null buffer returns the size a full BITMAP needs.
    if (buffer == nullptr)
        return sizeof bitmap;
    // At most size bytes are copied, so a short buffer receives the first part of the structure.
    const int n = std::min<int>(size, sizeof bitmap);
    std::memcpy(buffer, &bitmap, n);
    return n;
}
