#include "objects/PicturePattern.h"

#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/DibPixels.h"
#include "gdi/GdiConstants.h"
#include "gdi/Rgn.h"

#include <cstring>

#include <map>
#include <mutex>
#include <utility>

namespace
{
struct Patterns
{
    std::mutex lock;
    std::map<ULONG_PTR, std::vector<BYTE>> pictures;
    ULONG_PTR next = 1;
};

Patterns& List()
{
    static Patterns patterns;
    return patterns;
}

// The pattern brush of a held picture; FALSE when the hatch names none.
BOOL CreateBrush(CBrush& brush, ULONG_PTR hatch)
{
    auto& list = List();
    std::lock_guard guard(list.lock);
    const auto found = list.pictures.find(hatch);
    if (found == list.pictures.end())
        return FALSE;
    return brush.CreateDIBPatternBrush(found->second.data(), DIB_RGB_COLORS);
}

// Whether the bytes hold the whole picture their header describes: the
// header, its colour table and every row. The format is read from a copy
// with room for the largest colour table, so that a short block is never
// read past before its sizes are known.
bool IsWholePicture(const std::vector<BYTE>& dib)
{
    BITMAPINFOHEADER header{};
    if (dib.size() < sizeof(header))
        return false;
    std::memcpy(&header, dib.data(), sizeof(header));
    if (header.biSize < sizeof(header) || header.biSize > dib.size())
        return false;
    constexpr std::size_t kRoom = 256 * sizeof(RGBQUAD) + 12;
    std::vector<BYTE> padded(dib);
    padded.resize(dib.size() + kRoom, 0);
    DibFormat format;
    if (!dibpixels::ReadFormat(reinterpret_cast<const BITMAPINFO*>(padded.data()), DIB_RGB_COLORS,
                               format))
        return false;
    const std::size_t needed = header.biSize + format.palette.size() * sizeof(RGBQUAD) +
                               (header.biCompression == BI_BITFIELDS ? 12 : 0) +
                               format.ImageBytes();
    return needed <= dib.size();
}
} // namespace

ULONG_PTR CPicturePattern::Add(std::vector<BYTE> packedDib)
{
    if (!IsWholePicture(packedDib))
        return 0;
    auto& list = List();
    std::lock_guard guard(list.lock);
    const ULONG_PTR hatch = list.next++;
    list.pictures.emplace(hatch, std::move(packedDib));
    return hatch;
}

void CPicturePattern::Remove(ULONG_PTR hatch)
{
    auto& list = List();
    std::lock_guard guard(list.lock);
    list.pictures.erase(hatch);
}

bool CPicturePattern::Holds(ULONG_PTR hatch)
{
    auto& list = List();
    std::lock_guard guard(list.lock);
    return list.pictures.contains(hatch);
}

BOOL CPicturePattern::FillRegion(CDC* dc, CRgn* region, const LOGBRUSH& brush, POINT origin)
{
    if (dc == nullptr || region == nullptr || !IsPictureBrush(brush))
        return FALSE;
    CBrush pattern;
    if (!CreateBrush(pattern, brush.lbHatch))
        return FALSE;
    const CPoint saved = dc->SetBrushOrg(origin.x, origin.y);
    const BOOL filled = dc->FillRgn(region, &pattern);
    dc->SetBrushOrg(saved.x, saved.y);
    return filled;
}
