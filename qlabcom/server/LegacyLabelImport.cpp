#include "server/LegacyLabelImport.h"

#include "objects/FlatLabelImport.h"
#include "server/LayoutPage.h"

namespace LegacyLabelImport
{
namespace
{
std::unique_ptr<CLayoutPage> MakePage(FlatLabelPage& flat, int number)
{
    auto page = std::make_unique<CLayoutPage>(number);
    CLayoutSheet& sheet = page->m_sheet;
    sheet.m_nWidth = static_cast<DWORD>(flat.paperWidth);
    sheet.m_nLength = static_cast<DWORD>(flat.paperLength);
    sheet.m_wFlags = flat.continuous ? CLayoutSheet::kFlagContinuous : 0;
    sheet.m_nColumns = 1;
    sheet.m_nMediaId = 0;
    sheet.m_margins = CRect(flat.marginLeftRight, flat.marginTopBottom, flat.marginLeftRight,
                            flat.marginTopBottom);
    sheet.m_crPaper = flat.paperColor;
    sheet.m_crInk = flat.inkColor;
    page->m_background.m_crColor = sheet.m_crPaper;
    page->m_background.m_rect = sheet.GetPaperRect();
    for (CTlObj* object : flat.objects.ReleaseAll())
        page->m_objects.AddTail(object);
    return page;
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

bool Import(const std::vector<BYTE>& bytes, std::vector<std::unique_ptr<CLayoutPage>>& pages,
            CString& message, const CString& path)
{
    pages.clear();
    CFlatLabelImport reader;
    const BOOL usable = reader.Read(bytes, path);
    message = reader.GetMessage();
    if (!usable)
        return false;
    for (auto& flat : reader.GetPages())
        pages.push_back(MakePage(*flat, static_cast<int>(pages.size()) + 1));
    return true;
}
} // namespace LegacyLabelImport
