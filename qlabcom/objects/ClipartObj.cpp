/*
 * Draws, stores and renders one clip-art symbol. The catalogue entry in m_strFileName is split at
 * commas: GetCategory takes its second field and GetSymbolNumber its third. LookUpSetId turns the
 * category into a symbol set number, which DrawSymbol caches in m_nSetId before asking
 * outlinelibrary for the shape. Draw shows the symbol, or a placeholder when the entry is empty.
 * RenderData draws the symbol into an offscreen bitmap and hands it out as a packed bitmap.
 */
#include "objects/ClipartObj.h"
#include "objects/ObjectStrings.h"

#include "base/Archive.h"
#include "gdi/Dib.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "image/DibBuffer.h"
#include "objects/PicturePlaceholder.h"
#include "objects/RecordIo.h"
#include "objects/ShapeData.h"
#include "objects/TableObj.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

IMPLEMENT_SERIAL(CClipartObj, CImageObj, VERSIONABLE_SCHEMA | 42)

namespace
{
struct Category
{
    const char* name;
    int setId;
    bool monochromeName;
};

// Names flagged with monochromeName also match with "MONOCHROME" appended, so "ANIMALMONOCHROME"
// gives 216, while "CLIPSHAPEMONOCHROME" gives -1.
constexpr Category kCategories[] = {
    {"CLIPSHAPE", 205, false},  {"DIRECTION", 206, true}, {"STAR", 207, true},
    {"BUILDING", 208, true},    {"HOSPITAL", 209, true},  {"LABORATORY", 210, true},
    {"OFFICE", 211, true},      {"SPORTS", 212, true},    {"VEHICLE", 213, true},
    {"VIDEO", 214, true},       {"WEATHER", 215, true},   {"ANIMAL", 216, true},
    {"BIRD", 217, true},        {"EVENT", 218, true},     {"FISH", 219, true},
    {"FOOD", 220, true},        {"INSECT", 221, true},    {"PLANT", 222, true},
    {"TOOL", 223, true},        {"HUMAN", 224, true},     {"STORE", 225, true},
    {"TOY", 226, true},         {"PARTS", 227, true},     {"PARTS2", 228, true},
    {"SIGN", 229, true},        {"TL4_ADD", 230, false},  {"TL4_KIGOU", 231, false},
    {"TL4_KIGOU2", 232, false},
};
constexpr const char* kMonochrome = "MONOCHROME";
} // namespace

CClipartObj::CClipartObj()
{
    m_logpen.lopnStyle = 5;
}

int CClipartObj::LookUpSetId(const CString& category)
{
    const std::string name = category.GetString();
    for (const Category& c : kCategories)
    {
        if (name == c.name)
            return c.setId;
        if (c.monochromeName && name == std::string(c.name) + kMonochrome)
            return c.setId;
    }
    return -1;
}

void CClipartObj::Serialize(CArchive& ar)
{
    SerializeImageHeader(ar, true);
    if (ar.IsStoring())
    {
        ar << m_nSetId << m_strSecond;
        return;
    }
    // The stored set id may be -1, in which case DrawSymbol looks it up again from the category.
    m_nSetId = labelrecord::LoadInt(ar);
    ar >> m_strSecond;
}

// For "x,ANIMAL,12" the commas are at 1 and 8, giving substr(2, 6) = "ANIMAL"; without a second
// comma the rest of the entry is taken, and without any comma the result is empty.
CString CClipartObj::GetCategory() const
{
    const std::string entry = m_strFileName.GetString();
    const std::size_t first = entry.find(',');
    if (first == std::string::npos)
        return CString();
    const std::size_t second = entry.find(',', first + 1);
    return CString(
        entry
            .substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1)
            .c_str());
}

int CClipartObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 2:
    case 14:
    case 16:
    case 18:
    case 27:
    case 33:
        return 0;
    case 3:
        return 1;
    case 5:
        if (out)
            *static_cast<RECT*>(out) = GetNormalRect();
        return 1;
    case 23:
        // 2 when the object has no catalogue entry, otherwise 0.
        return m_strFileName.IsEmpty() ? 2 : 0;
    case 31:
        // 1025 for an unbound object; a bound one gets the image object's answer.
        return IsBound() ? CImageObj::QueryState(code, arg, out) : 1025;
    default:
        return CImageObj::QueryState(code, arg, out);
    }
}

// With a file nothing changes and FALSE is returned; otherwise the entry is cleared and the set id
// reset so that no stale set is reused.
BOOL CClipartObj::ReplaceData(CFile* file, int, const BYTE*)
{
    if (file != nullptr)
        return FALSE;
    m_strFileName.Empty();
    m_nSetId = -1;
    return TRUE;
}

void CClipartObj::Draw(CDC* dc, UINT flags)
{
    const CRect rect = GetNormalRect();
    if (rect.Width() > 0 && rect.Height() > 0)
    {
        if (!m_strFileName.IsEmpty())
            DrawSymbol(dc, rect, flags, nullptr);
        else
        {
            // An empty entry in a table cell keeps its placeholder inside
            // the table.
            const auto* table = dynamic_cast<const CTableObj*>(m_pOwner);
            // An empty rectangle outside a table; in that case the pointer passed on is null.
            const CRect cut = table != nullptr ? table->GetNormalRect() : CRect();
            DrawPicturePlaceholder(dc, rect, table != nullptr ? &cut : nullptr);
        }
    }
    CTlObj::Draw(dc, flags);
}

int CClipartObj::GetSymbolNumber() const
{
    const std::string entry = m_strFileName.GetString();
    // The number follows the second comma; "a,B,17" gives 17, while "a,B" and a non-numeric field
    // both give 0.
    std::size_t field = entry.find(',');
    if (field != std::string::npos)
        field = entry.find(',', field + 1);
    if (field == std::string::npos)
        return 0;
    // strtol, not atoi: a damaged entry's number may be any length.
    const long number = std::strtol(entry.c_str() + field + 1, nullptr, 10);
    return static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
}

void CClipartObj::DrawSymbol(CDC* dc, const CRect& rect, UINT flags, const COLORREF* background)
{
    // The set id is resolved once and cached; a category that is not found stays -1 and is looked
    // up again on each draw.
    if (m_nSetId == -1)
        m_nSetId = LookUpSetId(GetCategory());
    if (m_nSetId == -1)
        return;
    if (background != nullptr)
        dc->FillSolidRect(&rect, *background);
    CRect inner = rect;
    // One unit in from each edge, so the symbol does not touch the frame.
    inner.DeflateRect(1, 1);
    const int shape = outlinelibrary::ClipartShape(m_nSetId, GetSymbolNumber());
    CShapeData symbol;
    if (flags & 0x40)
    {
        // Black shapes on white, regardless of the object's colours.
        symbol.DrawFilled(dc, shape, inner, m_nRotation, 0, RGB(0, 0, 0), RGB(255, 255, 255));
        return;
    }
    // The symbol's own colours only: nothing between its shapes is
    // painted over.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldBack = dc->SetBkColor(RGB(255, 255, 255));
    symbol.DrawFilled(dc, shape, inner, m_nRotation, 0, m_logbrush.lbColor, m_crBack);
    // The previous colour and mode are restored so the caller's device context is unchanged.
    dc->SetBkColor(oldBack);
    dc->SetBkMode(oldMode);
}

BOOL CClipartObj::RenderData(ClipboardPicture& out)
{
    const CRect rect = GetNormalRect();
    // Sides in 64 bits: a damaged record's rectangle may span more than an
    // int holds.
    const long long width = (static_cast<long long>(rect.right) - rect.left) * 5 / 19;
    const long long height = (static_cast<long long>(rect.bottom) - rect.top) * 5 / 19;
    if (width < 1 || height < 1 || width > INT_MAX || height > INT_MAX)
        return FALSE;
    CImageDC dc(static_cast<int>(width), static_cast<int>(height), RGB(255, 255, 255));
    if (!dc.IsValid())
        return FALSE;
    // Anisotropic mapping stretches the object's rectangle onto the whole bitmap, so DrawSymbol
    // can draw in the object's own coordinates.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(rect.left, rect.top);
    dc.SetWindowExt(rect.Width(), rect.Height());
    dc.SetViewportOrg(0, 0);
    dc.SetViewportExt(static_cast<int>(width), static_cast<int>(height));
    const COLORREF white = RGB(255, 255, 255);
    DrawSymbol(&dc, rect, 0, &white);
    const std::unique_ptr<CDib> drawn = dc.ToDib();
    if (!drawn)
        return FALSE;
    const ImageBuffer picture = dib::FromDib(*drawn);
    // The file header is cut off, so what remains, the info header with its bits, is the packed
    // form that format kDib carries.
    if (picture.size() <= static_cast<std::size_t>(dib::kFileHeaderSize))
        return FALSE;
    // Reset first so mapMode and extent carry no values from earlier use.
    out = ClipboardPicture();
    out.format = ClipboardPicture::kDib;
    out.data.assign(picture.begin() + dib::kFileHeaderSize, picture.end());
    return TRUE;
}

BOOL CClipartObj::RenderData(UINT format, int)
{
    // 0 means any format; the rendered picture is discarded, and only whether it could be made is
    // returned.
    if (format != 0 && format != ClipboardPicture::kDib)
        return FALSE;
    ClipboardPicture offered;
    return RenderData(offered);
}

CString CClipartObj::GetTypeName() const
{
    return objectstrings::Load(objectstrings::kClipart);
}
