/*
 * Answers barcode and picture queries from the current page's sheet and its printer. Construction
 * registers the object as the global barcode host and as the source of the picture printer
 * resolution; destruction undoes both only while it is still the registered host. With an empty
 * page list every query returns a fixed fallback.
 */
#include "server/DocBarcodeHost.h"

#include "objects/BcdObj.h"
#include "objects/PictureResolution.h"
#include "printing/TlPrinterInfo.h"
#include "server/LayoutPageList.h"

#include <algorithm>

namespace
{
constexpr int kHighResolution = 226;
} // namespace

CDocBarcodeHost::CDocBarcodeHost(const CLayoutPageList& pages) : m_pages(pages)
{
    CBcdObj::SetHost(this);
    // Pictures take their natural size from the same printer.
    pictureresolution::PrinterDpi() = [this] { return GetPrinterDpi(); };
}

CDocBarcodeHost::~CDocBarcodeHost()
{
    // A later document may have taken over; its host stays.
    if (CBcdObj::GetHost() == this)
    {
        CBcdObj::SetHost(nullptr);
        pictureresolution::PrinterDpi() = nullptr;
    }
}

bool CDocBarcodeHost::PrintsBarcodes() const
{
    // With no pages, barcodes are drawn.
    if (m_pages.GetCount() == 0)
        return true;
    const CTlPrinterInfo* printer = m_pages.GetCurrent().m_sheet.GetPrinter();
    return printer == nullptr || (printer->GetLayoutCaps() & 1) != 0;
}

bool CDocBarcodeHost::IsHighResolution() const
{
    if (m_pages.GetCount() == 0)
        return false;
    const CTlPrinterInfo* printer = m_pages.GetCurrent().m_sheet.GetPrinter();
    return printer != nullptr && printer->GetResolutionX() >= kHighResolution;
}

int CDocBarcodeHost::GetPrintableExtent() const
{
    if (m_pages.GetCount() == 0)
        return 0;
    const CLayoutSheet& sheet = m_pages.GetCurrent().m_sheet;
    CRect paper = sheet.GetPaperRect();
    sheet.AdjustRectToMargins(paper);
    // A rotated sheet measures across its width, any other across its height.
    return sheet.IsRotated() ? paper.Width() : paper.Height();
}

int CDocBarcodeHost::GetPrinterDpi() const
{
    if (m_pages.GetCount() == 0)
        return 0;
    const CTlPrinterInfo* printer = m_pages.GetCurrent().m_sheet.GetPrinter();
    // The lower of the two resolutions: 300 by 600 dpi gives 300.
    return printer == nullptr ? 0 : std::min(printer->GetResolutionX(), printer->GetResolutionY());
}
