#include "inspectionlist/InspectionListPrintJob.h"

#include "database/core/DatabaseConnection.h"
#include "database/core/ShopInfoRecordset.h"
#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/PdfDC.h"
#include "inspectionlist/InspectionList.h"
#include "odbc/DBException.h"
#include "print/PrintInfo.h"

#include <algorithm>

namespace
{
constexpr long kPrintRowHeadings = 1;
constexpr long kPrintColumnHeadings = 2;
constexpr long kLeftMargin = 3;
constexpr long kTopMargin = 4;
constexpr long kRightMargin = 5;
constexpr long kBottomMargin = 6;
constexpr int kTopMarginMm = 15;
constexpr int kBottomMarginMm = 15;
// The page's printable area already keeps clear of the paper's edges, so
// the list uses its whole width.
constexpr int kSideMarginMm = 0;
// A right-aligned header keeps this many device units from the right edge.
constexpr int kRightTextGap = 20;

CString AddressLine(const ShopHeaderFields& shop)
{
    CString line = shop.address;
    for (const CString* part : {&shop.address2, &shop.city, &shop.state})
        if (!part->IsEmpty())
            line += ", " + *part;
    if (!shop.zipCode.IsEmpty())
        line += " " + shop.zipCode;
    return line;
}
} // namespace

CInspectionListPrintJob::CInspectionListPrintJob(CInspectionList& list)
    : m_list(list), m_title(list.IsHydroMode() ? kHydroTitle : kListTitle)
{
}

std::vector<CInspectionListPrintJob::PageText>
CInspectionListPrintJob::PageTexts(const std::optional<ShopHeaderFields>& found, bool hydro)
{
    // Without the shop's row every text built from it stays empty.
    const ShopHeaderFields shop = found.value_or(ShopHeaderFields());
    const auto built = [&found](const CString& text) { return found ? text : CString(); };
    std::vector<PageText> texts;
    auto add = [&texts](int position, int alignment, int line, const CString& text,
                        bool large = false, int percent = -1)
    {
        PageText item;
        item.position = position;
        item.alignment = alignment;
        item.line = line;
        item.text = text;
        item.large = large;
        item.percent = percent >= 0;
        item.percentValue = percent;
        texts.push_back(item);
    };
    constexpr int kHeader = 0, kFooter = 1, kLeft = 0, kCentre = 1, kRight = 2;
    if (!hydro)
    {
        CString title;
        if (!shop.rin.IsEmpty())
            title.Format("Inspection Report, %s, RIN# %s", shop.name.GetString(),
                         shop.rin.GetString());
        else
            title.Format("Inspection Report, %s", shop.name.GetString());
        CString address = AddressLine(shop);
        CString contact;
        if (!shop.phone.IsEmpty())
            contact = "Phone: " + shop.phone;
        if (!shop.email.IsEmpty())
            contact += (contact.IsEmpty() ? "Email: " : ", Email: ") + shop.email;
        if (!contact.IsEmpty())
            address += ", " + contact;
        add(kHeader, kCentre, 0, built(title), true);
        add(kHeader, kCentre, 2, built(address));
        add(kFooter, kCentre, -2, "");
        return texts;
    }
    CString lineA;
    lineA.Format("D.O.T. OR T.C. REGISTRATION NO: %s", shop.rin.GetString());
    CString lineB;
    lineB.Format("COMPANY: %s", shop.name.GetString());
    if (!shop.shopCode.IsEmpty())
        lineB += ", Shop Code: " + shop.shopCode;
    CString lineC;
    lineC.Format("ADDRESS: %s", AddressLine(shop).GetString());
    add(kHeader, kLeft, 0, built(lineA));
    add(kHeader, kLeft, 1, built(lineB));
    add(kHeader, kLeft, 2, built(lineC));
    add(kHeader, kCentre, 0, "TEST LOG", true);
    add(kHeader, kCentre, 2, "Maintain test log for life of test plus one year.");
    add(kHeader, kRight, 0, "All tests are to be performed per U.S. Code");
    add(kHeader, kRight, 1, "of Federal Title 49, Section 173.34 and Pamphlets");
    add(kHeader, kRight, 2, "C-1,C-5,C-6,C-6.1,C-6.2,C-6.3,C-8,C-10 and P-22");
    add(kFooter, kCentre, -2, "");
    add(kFooter, kLeft, 3,
        "* Plus stamping of cylinders must be in accordance with U.S. Code of Federal");
    add(kFooter, kLeft, 2, "Regulations (CFR), Title 49, Section 173.302a (b)");
    add(kFooter, kLeft, 1, "** Star stamping of cylinders must be in accordance with CFR,");
    add(kFooter, kLeft, 0, "Title 49, Section 180.209 (b) and CGA Pamphlet C-6");
    add(kFooter, kCentre, 4, "Test Result Codes: A - Pass", false, 50);
    add(kFooter, kCentre, 3, "B - Fail, Permanent Expansion Exceeds", false, 50);
    add(kFooter, kCentre, 2, "C - Fail, Excessive Elastic Expansion (for 10% filling)", false, 50);
    add(kFooter, kCentre, 1, "D - Fail, Visible Defects, See", false, 50);
    add(kFooter, kCentre, 0, "E - Retested, Equipment Failure", false, 50);
    add(kFooter, kRight, 4, "The above cylinders were tested under");
    add(kFooter, kRight, 3, "my supervision in accordance with the");
    add(kFooter, kRight, 2, "regulations of the U.S. D.O.T");
    add(kFooter, kRight, 0, "By: __________________________ Date: ______________");
    return texts;
}

void CInspectionListPrintJob::DrawPageText(CDC& dc, const PageText& item, int page, int topMarginMm,
                                           int bottomMarginMm, const CString& windowTitle)
{
    CString text = item.text;
    if (text.IsEmpty())
    {
        if (item.position == 1)
            text.Format("Page: %d", page);
        else
            text = windowTitle;
    }
    const int width = dc.GetDeviceCaps(HORZRES);
    const int height = dc.GetDeviceCaps(VERTRES);
    const int heightMm = std::max(1, dc.GetDeviceCaps(VERTSIZE));
    const int pixelsPerMm = height / heightMm;
    const int top = topMarginMm * pixelsPerMm;
    const int bottom = bottomMarginMm * pixelsPerMm;
    dc.SetMapMode(MM_TEXT);
    CFont font;
    font.CreateFont(-MulDiv(item.large ? 14 : 8, dc.GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, 300, 0,
                    0, 0, 0, 0, 0, 0, 0, "Times New Roman");
    CFont* previous = dc.SelectObject(&font);
    const CSize size = dc.GetTextExtent(text);
    int x = 0;
    if (item.percent)
        x = width * item.percentValue / 100;
    else if (item.alignment == 0)
        x = 0;
    else if (item.alignment == 2)
        x = width - size.cx - kRightTextGap;
    else
        x = width / 2 - size.cx / 2;
    int y = 0;
    if (item.position == 0)
        y = top / 8 + size.cy * item.line;
    else if (item.position == 1)
        // The page number's line (-2) would reach past the printable area
        // by part of a line: it stops at its edge.
        y = std::min(height - size.cy / 2 - size.cy * item.line - bottom / 2, height - size.cy);
    else
        y = top / 2 - size.cy / 2;
    dc.TextOut(x, y, text);
    dc.SelectObject(previous);
}

std::optional<ShopHeaderFields> CInspectionListPrintJob::ReadShop() const
{
    ShopHeaderFields shop;
    const InspectionListContext& context = m_list.Context();
    if (!m_list.IsDatabaseOpen())
        return std::nullopt;
    try
    {
        CShopInfoRecordset row(context.database);
        if (!row.OpenByID(context.shopID) || row.IsEOF())
            return std::nullopt;
        shop = {row.m_strName,     row.m_strAddress, row.m_strAddress2, row.m_strCity,
                row.m_strState,    row.m_strZipCode, row.m_strPhone,    row.m_strEmail,
                row.m_strShopCode, row.m_strRIN};
    }
    catch (const CDBException&)
    {
        // Without the shop row the headers print empty.
        return std::nullopt;
    }
    return shop;
}

bool CInspectionListPrintJob::OnPreparePrinting(CPrintInfo& info)
{
    CInspectionListGrid& grid = m_list.Grid();
    // Every row is read first; the current row goes back where it was once
    // the list has printed (or was not printed after all).
    if (m_nRememberedRow < 0)
        m_nRememberedRow = grid.GetCurrentRow();
    m_list.PageInAllRows();
    // An empty list prints nothing; a list of one row is printed.
    if (grid.GetNumberCols() < 1 || grid.GetNumberRows() < 1)
        return false;
    info.m_devMode.dmOrientation = DMORIENT_LANDSCAPE;
    grid.PrintSetOption(kPrintRowHeadings, 1);
    grid.PrintSetOption(kPrintColumnHeadings, 1);
    grid.PrintSetOption(kLeftMargin, kSideMarginMm);
    grid.PrintSetOption(kRightMargin, kSideMarginMm);
    grid.PrintSetOption(kTopMargin, kTopMarginMm);
    grid.PrintSetOption(kBottomMargin, kBottomMarginMm);
    m_texts = PageTexts(ReadShop(), m_list.IsHydroMode());
    // The pages are laid out on a page of the job's size and resolution.
    CPdfDC measure;
    CString error;
    if (!measure.Create("/dev/null", info.m_devMode.GetPageWidthMm(),
                        info.m_devMode.GetPageHeightMm(), info.m_devMode.GetPageCaps(), error))
        return false;
    grid.m_bPrinting = true;
    m_nPages = grid.PrintInit(&measure, 0, 0, grid.GetNumberCols() - 1, grid.GetNumberRows() - 1);
    grid.m_bPrinting = false;
    if (m_nPages <= 0)
        return false;
    info.SetMinPage(1);
    info.SetMaxPage(static_cast<UINT>(m_nPages));
    return true;
}

void CInspectionListPrintJob::OnBeginPrinting(CDC& dc, CPrintInfo& info)
{
    CInspectionListGrid& grid = m_list.Grid();
    grid.m_bPrinting = true;
    grid.PrintInit(&dc, 0, 0, grid.GetNumberCols() - 1, grid.GetNumberRows() - 1);
}

void CInspectionListPrintJob::OnPrint(CDC& dc, CPrintInfo& info)
{
    CInspectionListGrid& grid = m_list.Grid();
    const int page = static_cast<int>(info.m_nCurPage);
    grid.m_bPrinting = true;
    const int saved = dc.SaveDC();
    grid.PrintPage(&dc, page);
    dc.RestoreDC(saved);
    const CString windowTitle = m_list.IsHydroMode() ? "Hydro Test Report" : "Inspection List";
    for (const PageText& item : m_texts)
        DrawPageText(dc, item, page, kTopMarginMm, kBottomMarginMm, windowTitle);
}

void CInspectionListPrintJob::OnEndPrinting(CDC& dc, CPrintInfo& info)
{
    m_list.Grid().m_bPrinting = false;
    RestoreCurrentRow();
}

void CInspectionListPrintJob::RestoreCurrentRow()
{
    if (m_nRememberedRow < 0)
        return;
    m_list.Grid().GotoRow(m_nRememberedRow);
    m_nRememberedRow = -1;
}

CInspectionListPrintJob::~CInspectionListPrintJob()
{
    RestoreCurrentRow();
}
