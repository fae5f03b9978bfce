#include "server/LegacyLabelImport.h"

#include "objects/FlatLabelImport.h"
#include "server/LayoutPage.h"

namespace LegacyLabelImport
{
namespace
{
// One page record: the page's background takes the record's paper, its
// objects join the page's, and its sheet takes the record's paper and
// margins.
void ApplyRecord(FlatLabelPage& flat, CLayoutPage& page)
{
    CLayoutSheet& sheet = page.m_sheet;
    sheet.m_nWidth = static_cast<DWORD>(flat.paperWidth);
    sheet.m_nLength = static_cast<DWORD>(flat.paperLength);
    sheet.m_wFlags = static_cast<WORD>((sheet.m_wFlags & CLayoutSheet::kFlagMonochrome) |
                                       (flat.continuous ? CLayoutSheet::kFlagContinuous : 0));
    sheet.m_nColumns = 1;
    sheet.m_nMediaId = 0;
    sheet.m_margins = CRect(flat.marginLeftRight, flat.marginTopBottom, flat.marginLeftRight,
                            flat.marginTopBottom);
    sheet.m_crPaper = flat.paperColor;
    sheet.m_crInk = flat.inkColor;
    page.m_background.m_crColor = sheet.m_crPaper;
    page.m_background.m_rect = sheet.GetPaperRect();
    CPoint origin(0, 0);
    if (sheet.IsMarginKind())
    {
        // This kind's margins move the label's origin: the objects move by
        // what the margins would have moved it, and the sheet keeps none.
        CRect area = sheet.GetPaperRect();
        sheet.AdjustRectToMargins(area);
        origin = area.TopLeft();
        sheet.m_margins = CRect(0, 0, 0, 0);
    }
    for (CTlObj* object : flat.objects.ReleaseAll())
    {
        if (origin != CPoint(0, 0))
            object->MoveBy(origin.x, origin.y);
        page.m_objects.AddTail(object);
    }
}
} // namespace

bool IsLegacyFile(const std::vector<BYTE>& bytes)
{
    return CFlatLabelImport::IsFlatLabelFile(bytes.data(), bytes.size());
}

size_t PageRecordSize(int version)
{
    return static_cast<size_t>(CFlatLabelImport::PageRecordSize(version));
}

bool Import(const std::vector<BYTE>& bytes, CLayoutPage& page, CString& message,
            const CString& path)
{
    CFlatLabelImport reader;
    const BOOL usable = reader.Read(bytes, path);
    message = reader.GetMessage();
    if (!usable)
        return false;
    for (auto& flat : reader.GetPages())
        ApplyRecord(*flat, page);
    return true;
}
} // namespace LegacyLabelImport
