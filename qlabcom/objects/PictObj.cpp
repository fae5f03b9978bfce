#include "objects/PictObj.h"
#include "objects/ObjectStrings.h"
#include "objects/TlDrawTools.h"

#include "base/Archive.h"
#include "objects/ImportBytes.h"
#include "objects/PicturePlaceholder.h"
#include "objects/RecordIo.h"
#include "objects/ShapeData.h"

#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"

#include <algorithm>

IMPLEMENT_SERIAL(CPictObj, CTlObj, 0)

namespace
{
struct Element
{
    int set;
    int firstSymbol;
    int variants;
};

constexpr Element kElements[17] = {
    {1, 251, 36},  {1, 301, 60},  {1, 401, 20},  {1, 101, 133}, {1, 501, 32}, {1, 551, 24},
    {2, 601, 52},  {2, 701, 78},  {3, 801, 72},  {3, 901, 29},  {3, 951, 20}, {3, 1001, 31},
    {3, 1051, 23}, {3, 1101, 41}, {3, 1151, 35}, {3, 1301, 10}, {3, 1201, 48}};

struct Category
{
    int elements;
    int index[2];
};

constexpr Category kCategoryTable[CPictObj::kCategories] = {
    {2, {0, 3}},  {2, {1, 3}},  {2, {2, 3}},  {2, {4, 5}},  {2, {6, 7}},
    {1, {8, 0}},  {1, {9, 0}},  {1, {10, 0}}, {1, {11, 0}}, {1, {12, 0}},
    {1, {13, 0}}, {1, {14, 0}}, {1, {15, 0}}, {1, {16, 0}}};
} // namespace

CPictObj::CPictObj()
{
    ApplyPanel(tlattr::kAll);
}

int CPictObj::BoundCategory(int category)
{
    return (category >= 0 && category < kCategories) ? category : 0;
}

int CPictObj::GetElementCount() const
{
    return kCategoryTable[BoundCategory(m_nCategory)].elements;
}

int CPictObj::GetSymbolId(int index) const
{
    const Category& category = kCategoryTable[BoundCategory(m_nCategory)];
    if (index < 0 || index >= category.elements)
        return 0;
    const Element& element = kElements[category.index[index]];
    const int value = m_values[static_cast<size_t>(index)];
    if (value <= 0 || value > element.variants)
        return 0;
    return element.firstSymbol + value - 1;
}

BOOL CPictObj::ApplyPanel(UINT mask, int value, CTlPanel* panel)
{
    if (panel == nullptr)
        panel = GetPanel();
    const BOOL result = CTlObj::ApplyPanel(mask, value, panel);
    if (auto* pict = dynamic_cast<CPictPanel*>(panel);
        pict && (mask == tlattr::kAll || mask == tlattr::kAllPanel))
    {
        m_nCategory = pict->m_nCategory;
        m_values = pict->m_values;
    }
    return result;
}

void CPictObj::StoreToPanel(UINT mask, int which, CTlPanel* panel) const
{
    if (panel == nullptr)
        panel = GetPanel();
    CTlObj::StoreToPanel(mask, which, panel);
    if (auto* pict = dynamic_cast<CPictPanel*>(panel);
        pict && (mask == tlattr::kAll || mask == tlattr::kAllPanel))
    {
        pict->m_nCategory = m_nCategory;
        pict->m_values = m_values;
    }
}

BOOL CPictObj::CopyAttributes(const CTlObj* from, UINT mask)
{
    const BOOL result = CTlObj::CopyAttributes(from, mask);
    if (const auto* other = dynamic_cast<const CPictObj*>(from))
    {
        m_nCategory = other->m_nCategory;
        m_values = other->m_values;
    }
    return result;
}

int CPictObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 5:
        if (out)
            *static_cast<RECT*>(out) = GetNormalRect();
        return 1;
    case 17:
    case 26:
        return 1;
    case 22:
        return 85;
    case 23:
        return m_bChanged ? 2 : 0;
    case 31:
        return 1025;
    default:
        return CTlObj::QueryState(code, arg, out);
    }
}

void CPictObj::Serialize(CArchive& ar)
{
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << WORD{0} << static_cast<WORD>(m_nCategory);
        for (int value : m_values)
            ar << static_cast<WORD>(value);
        ar << DWORD{0};
        return;
    }
    labelrecord::LoadWord(ar);
    m_nCategory = BoundCategory(labelrecord::LoadShort(ar));
    for (int& v : m_values)
        v = labelrecord::LoadShort(ar);
    labelrecord::LoadDword(ar);
}

int CPictObj::ImportRecord(CFile* file, int version, const BYTE* header)
{
    using namespace flatimport;
    BYTE common[kCommonRecordSize];
    BYTE block[20];
    if (!ReadImportRecord(file, version, header, common) || !ReadExact(file, block, sizeof block))
        return 0;
    m_nCategory = BoundCategory(Le16s(block + 0));
    for (int i = 0; i < 4; ++i)
        m_values[static_cast<size_t>(i)] = Le16s(block + 2 + 2 * i);
    return kCommonRecordSize + static_cast<int>(sizeof block);
}

void CPictObj::Draw(CDC* dc, UINT flags)
{
    if (m_bChanged)
    {
        DrawPicturePlaceholder(dc, GetNormalRect());
        CTlObj::Draw(dc, flags);
        return;
    }
    // The colours and raster operation as every object's fills choose
    // them; the symbols are then filled solid in that colour.
    CTlDrawTools tools;
    tools.Select(dc, *this, flags, false);
    const COLORREF colour = tools.GetFillColour();
    CPen pen(PS_NULL, 1, colour);
    CBrush brush(colour);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const int oldFill = dc->SetPolyFillMode(WINDING);

    CShapeData shapes;
    const CRect rect = SymbolRect(flags);
    if (GetElementCount() == 1)
        shapes.DrawCentered(dc, GetSymbolId(0), rect, m_nRotation);
    else
        shapes.DrawPair(dc, GetSymbolId(0), GetSymbolId(1), rect, m_nRotation);

    dc->SetPolyFillMode(oldFill);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    tools.Restore();
    CTlObj::Draw(dc, flags);
}

CRect CPictObj::SymbolRect(UINT flags) const
{
    CRect rect = GetNormalRect();
    rect.DeflateRect(1, 1);
    if (flags & 0x8000)
    {
        // Square about its centre, for the pictures of the panel's list.
        const int side = std::min(rect.Width(), rect.Height());
        const CPoint centre = rect.CenterPoint();
        rect = CRect(centre.x - side / 2, centre.y - side / 2, centre.x - side / 2 + side,
                     centre.y - side / 2 + side);
    }
    return rect;
}

CString CPictObj::GetTypeName() const
{
    return objectstrings::Load(objectstrings::kPicture);
}
