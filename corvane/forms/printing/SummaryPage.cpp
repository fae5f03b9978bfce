/*
 * Draws the summary block of a graph page as three framed panes and builds their texts from the
 * document. DrawSummaryPage splits the given rectangle, frames the panes and passes each pane's
 * rectangle to its drawer. Each drawer returns at once when there is no document; otherwise it
 * shrinks its rectangle by the pane margin and draws the text built by the static Build functions.
 * The result statement's fixed texts are string-table ids that RegisterStrings adds once before
 * any of them is loaded. Header sizes are given in 300 dpi pixels and scaled to the printer by
 * ScaleHeader.
 */
#include "forms/printing/SummaryPage.h"

#include "base/StringTable.h"
#include "document/CorvaneDoc.h"
#include "forms/printing/ShopLogo.h"
#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "gdi/Pen.h"
#include "signal/CylinderRules.h"
#include "signal/InspectionOutcome.h"

namespace
{

// The left panes take 40 % of the width, and the top-left pane ends 55 % of the way down. For a
// 3000 x 2000 pixel block, the left panes are 1200 wide and the split lies 1100 below the top.
constexpr double kLeftShare = 0.4;
constexpr double kSplitShare = 0.55;
constexpr double kPaneMarginInches = 0.05;
constexpr double kHeaderFontInches = 0.125;
constexpr double kReportFontInches = 0.1;

// The font height is the device's vertical pixels per inch times the inches: 0.125 inch at 600 dpi
// gives 75 pixels.
void CreateCourier(CDC& dc, CFont& font, double inches, int weight)
{
    font.CreateFont(static_cast<int>(dc.GetDeviceCaps(LOGPIXELSY) * inches), 0, 0, 0, weight, 0, 0,
                    0, 0, OUT_TT_PRECIS, 0, 0, 0, "Courier");
}

// A date prints its line in the text report only when it is valid and differs from the fixed date
// compared against here.
bool PrintsLastCorvane(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid && !(date == COleDateTime(1970, 1, 1, 0, 0, 0));
}

// The pane's text in "Courier" a tenth of an inch high, word-broken,
// ellipsis at the end when it does not fit.
void DrawPaneText(CDC& dc, const CString& text, CRect& rect)
{
    // The font is created on each call and deselected before the function returns and the font
    // goes out of scope.
    CFont font;
    CreateCourier(dc, font, kReportFontInches, FW_NORMAL);
    CFont* oldFont = dc.SelectObject(&font);
    // No prefix: an '&' in a comment is printed, not taken for a mnemonic.
    dc.DrawText(text, &rect, DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc.SelectObject(oldFont);
}

} // namespace

void CSummaryPage::RegisterStrings()
{
    // The static's initializer runs the registration on the first call only; later calls find it
    // already done.
    static const bool registered = []
    {
        AfxRegisterStrings({
            {IDS_RESULT_PASS,
             "PASSES INSPECTION - Here is your Corvane Inspection Report! Your safety is our first "
             "priority, so we have used Corvane, the state-of-the art, non-destructive eddy "
             "current testing device, as part of your cylinder's visual inspection. Unlike "
             "traditional inspections, we do not rely upon the naked eye alone to detect problems "
             "in the neck thread area that might affect the integrity of your cylinder - even "
             "though such problems are statistically rare. The trace lines record the inspection "
             "of the threaded neck region of your cylinder by Corvane and indicates that it is in "
             "good condition. Remember your cylinder must be inspected visually on a periodic "
             "basis according to government established guidelines. For your own protection, "
             "experts recommend more frequent inspections if your cylinder is in heavy service or "
             "is damaged during use. Ask us!"},
            {IDS_RESULT_FAIL,
             "FAILS INSPECTION - Your Corvane Inspection Report: What it Means. Your safety is our "
             "first priority, so we have used Corvane, the state-of-the art, non-destructive eddy "
             "current testing device, as part of your cylinder's visual inspection. Unlike "
             "traditional inspections, we do not rely upon the naked eye alone to detect problems "
             "in the neck thread area that might affect the integrity of your cylinder. "
             "Unfortunately, even though such problems are statistically rare, our Corvane unit "
             "has detected an imperfection in the thread region of your cylinder, which may pose "
             "a potential life-threatening hazard. The presence of this imperfection has been "
             "confirmed by a visual inspection carried out by one of our experienced staff. "},
            {IDS_RESULT_FAIL_ACTION,
             "Accordingly, following manufacturers' recommendations, we must condemn your "
             "cylinder and withdraw it from service. Your cylinder may qualify to be returned to "
             "it's manufacturer for possible replacement under any warranty or guarantee "
             "program."},
            {IDS_RESULT_NOT_DETERMINED,
             "Operator did not pass or fail. This test is not conclusive."},
        });
        return true;
    }();
    (void)registered;
}

void CSummaryPage::DrawSummaryPage(CDC& dc, int left, int top, int right, int bottom)
{
    const int width = right - left;
    const int leftWidth = static_cast<int>(width * kLeftShare);
    const int split = top + static_cast<int>((bottom - top) * kSplitShare);
    {
        // A two-pixel pen draws the frames. The stock black pen replaces it before the panes are
        // drawn, and the caller's pen is restored only after the panes.
        CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
        CPen* oldPen = dc.SelectObject(&pen);
        // Each rectangle reaches one pixel past the shared border, so neighbouring frames draw
        // their common edge on the same pixels rather than side by side.
        dc.Rectangle(left, top, left + leftWidth + 1, split + 1);
        dc.Rectangle(left, split, left + leftWidth + 1, bottom);
        dc.Rectangle(left + leftWidth, top, right + 1, bottom);
        dc.SelectStockObject(BLACK_PEN);
        // The right pane spans the full height to the right of the left panes; bottom left holds
        // the inspection text and top left the shop header.
        DrawResultStatement(dc, CRect(left + leftWidth, top, right + 1, bottom));
        DrawTextReport(dc, CRect(left, split, left + leftWidth + 1, bottom));
        DrawShopHeader(dc, CRect(left, top, left + leftWidth + 1, split + 1));
        dc.SelectObject(oldPen);
    }
}

void CSummaryPage::Shrink(CDC& dc, CRect& rect)
{
    // The margin is 0.05 inch on each side, so at 600 dpi each edge moves in by 30 pixels.
    const int dx = static_cast<int>(dc.GetDeviceCaps(LOGPIXELSX) * kPaneMarginInches);
    const int dy = static_cast<int>(dc.GetDeviceCaps(LOGPIXELSY) * kPaneMarginInches);
    rect.DeflateRect(dx, dy);
    // Every pane shares this text set-up: black text on a transparent background, so nothing is
    // painted behind the letters.
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
}

int CSummaryPage::ScaleHeader(CDC& dc, int pixels)
{
    // Converts a size laid out at 300 dpi: 145 pixels become 290 on a 600 dpi printer and stay 145
    // at 300 dpi. Any fraction is cut off.
    return static_cast<int>(static_cast<double>(pixels) * dc.GetDeviceCaps(LOGPIXELSY) /
                            kHeaderLayoutDpi);
}

std::vector<CString> CSummaryPage::BuildShopLines(CCorvaneDoc& doc)
{
    // The city comes first, then the state and zip only when present. An empty state with zip Z
    // gives "city, Z"; when both are empty, the comma and space stay at the end.
    CString place = doc.m_strShopCity + ", ";
    if (!doc.m_strShopState.IsEmpty())
        place += doc.m_strShopState + " ";
    if (!doc.m_strShopZip.IsEmpty())
        place += doc.m_strShopZip;
    // The first five lines always print, even when empty; the lines below are added only when they
    // hold text.
    std::vector<CString> lines{doc.m_strShopName, doc.m_strShopAddress, place, doc.m_strShopPhone,
                               doc.m_strShopEmail};
    // Trims the document's own strings, so the trimmed values stay in the document and a value
    // made only of spaces is dropped below.
    doc.m_strShopCode.Trim();
    doc.m_strShopRIN.Trim();
    doc.m_strPSIInspectorNumber.Trim();
    if (!doc.m_strShopCode.IsEmpty())
        lines.push_back("Shop Code: " + doc.m_strShopCode);
    if (!doc.m_strShopRIN.IsEmpty())
        lines.push_back("DOT RIN Number: " + doc.m_strShopRIN);
    if (!doc.m_strPSIInspectorNumber.IsEmpty())
        lines.push_back("PSI Inspector Number: " + doc.m_strPSIInspectorNumber);
    return lines;
}

void CSummaryPage::DrawShopHeader(CDC& dc, CRect rect)
{
    if (m_pDocument == nullptr)
        return;
    Shrink(dc, rect);
    CFont normal;
    CFont bold;
    CreateCourier(dc, normal, kHeaderFontInches, FW_NORMAL);
    CreateCourier(dc, bold, kHeaderFontInches, FW_BOLD);

    CImageDC& logo = CShopLogo::Get();
    // The logo is stretched from its image size to the scaled layout size and placed at the pane's
    // top-left corner.
    dc.StretchBlt(rect.left, rect.top, ScaleHeader(dc, kLogoWidth), ScaleHeader(dc, kLogoHeight),
                  &logo, 0, 0, CShopLogo::kWidth, CShopLogo::kHeight, SRCCOPY);

    CFont* oldFont = dc.SelectObject(&bold);
    CString serial;
    serial.Format("Instrument Serial# %s", m_pDocument->m_strUnitSerialNumber.GetString());
    // The serial number sits beside the logo in a band as tall as the scaled logo, centred
    // vertically on a single line.
    CRect band(rect.left + ScaleHeader(dc, kSerialBandLeft), rect.top, rect.right,
               rect.top + ScaleHeader(dc, kLogoHeight));
    dc.DrawText(serial, &band, DT_VCENTER | DT_SINGLELINE);

    const std::vector<CString> lines = BuildShopLines(*m_pDocument);
    int y = rect.top + ScaleHeader(dc, kFirstLineTop);
    // The first line, the shop name, stays bold; the font switches to normal before the second
    // line is written.
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (i == 1)
            dc.SelectObject(&normal);
        dc.TextOut(rect.left, y, lines[i]);
        TEXTMETRIC metrics{};
        // Each line moves down by the height of the font it was written in, read after the line is
        // written.
        dc.GetTextMetrics(&metrics);
        y += metrics.tmHeight;
    }
    dc.SelectObject(oldFont);
}

CString CSummaryPage::BuildTextReport(const CCorvaneDoc& doc, const CString& title)
{
    const CPSIFormData& form = doc.m_PSIFormData;
    CString text;
    // Formats one line and appends it. Every value must offer GetString, so dates are passed as
    // their formatted texts.
    const auto add = [&text](const char* format, const auto&... values)
    {
        CString line;
        line.Format(format, values.GetString()...);
        text += line;
    };
    add("Customer:           %s\n", doc.m_strCustomerName);
    add("Serial Number:      %s\n", doc.m_strSerialNumber);
    // The regulatory agency is named only when the form has one; otherwise the line shows the
    // specification alone.
    if (form.m_strRegulatoryAgency.IsEmpty())
        add("Specification: %s\n", doc.m_strSpecification);
    else
        add("Regulatory Agency: %s, Specification: %s\n", form.m_strRegulatoryAgency,
            doc.m_strSpecification);
    add("Date:               %s\n", doc.m_InspectionDate.Format("%d/%b/%Y"));
    add("Inspected By:       %s\n", doc.m_strInspectorName);
    const CString alloy = CylinderRules::GetAlloyName(doc.m_nAlloyCode);
    // Without a cylinder model the line shows the manufacturer and alloy; with one, the model
    // follows after a second slash.
    if (form.m_strCylinderModel.IsEmpty())
        add("Manufacturer/Alloy:  %s/%s\n", doc.m_strManufacturer, alloy);
    else
        add("Manufacturer/Alloy/Model:  %s/%s/%s\n", doc.m_strManufacturer, alloy,
            form.m_strCylinderModel);
    add("Original Manufacturing Date:       %s\n", doc.m_MfgDate.Format("%b/%Y"));
    add("Last Hydro:       %s\n", doc.m_LastHydroDate.Format("%b/%Y"));
    // This line is left out when the date is invalid or equals the fixed date that the check above
    // rejects.
    if (PrintsLastCorvane(doc.m_LastCRDate))
        add("Last Corvane:     %s\n", doc.m_LastCRDate.Format("%b/%Y"));
    add("File:             %s\n", title);
    return text;
}

void CSummaryPage::DrawTextReport(CDC& dc, CRect rect)
{
    if (m_pDocument == nullptr)
        return;
    Shrink(dc, rect);
    DrawPaneText(dc, BuildTextReport(*m_pDocument, m_pDocument->GetTitle()), rect);
}

CString CSummaryPage::HydroStationStatement(const CCorvaneDoc& doc)
{
    // The station's codes are 0 pass, 1 reject, 2 condemn: a rejected
    // cylinder must never print the main window's "passed" (1), and a
    // visual verdict is no eddy-current one.
    CString text;
    // The document's result and workflow flags are classified with true as the second argument.
    // NotApplicable leaves the text empty, and every other kind not named here loads the
    // not-determined text.
    switch (InspectionOutcome::Classify(doc.m_nInspectionResult, true, doc.m_nWorkflowFlags))
    {
    case InspectionOutcome::Kind::Rejected:
        text = kRejectedStatement;
        break;
    case InspectionOutcome::Kind::Condemned:
        text = kCondemnedStatement;
        break;
    case InspectionOutcome::Kind::NotApplicable:
        break;
    default:
        AfxLoadString(IDS_RESULT_NOT_DETERMINED, text);
        break;
    }
    return text;
}

CString CSummaryPage::BuildResultStatement(const CCorvaneDoc& doc)
{
    // Makes sure the statement ids resolve before any of them is loaded.
    RegisterStrings();
    CString text;
    CString part;
    // A nonzero data-entry id takes the hydro station's statement. Otherwise code 0 loads
    // not-determined, 1 the pass text, and 2 the fail text followed by its action text; any other
    // code leaves the statement empty.
    if (doc.m_nDataEntryByID != 0)
        text = HydroStationStatement(doc);
    else
        switch (doc.m_nInspectionResult)
        {
        case 0:
            AfxLoadString(IDS_RESULT_NOT_DETERMINED, text);
            break;
        case 1:
            AfxLoadString(IDS_RESULT_PASS, text);
            break;
        case 2:
            AfxLoadString(IDS_RESULT_FAIL, text);
            AfxLoadString(IDS_RESULT_FAIL_ACTION, part);
            text += part;
            break;
        default:
            break;
        }
    CString probe;
    // The probe id is used directly as a string-table id for the probe's name.
    AfxLoadString(static_cast<UINT>(doc.m_nProbeID), probe);
    const CString calibration = doc.m_CalibrationResult.GetDescription(false);
    text += "\n\nProbe: " + probe;
    // The calibration standard's serial prints only together with a probe serial; without a probe
    // serial, both are left out.
    if (!doc.m_strProbeSerialNumber.IsEmpty())
    {
        text += " (Serial# " + doc.m_strProbeSerialNumber + ")";
        if (!doc.m_strCalStdSerialNumber.IsEmpty())
            text += "; (Cal.Std. Serial# " + doc.m_strCalStdSerialNumber + ")";
    }
    // For example, probe P with serials 7 and 9 gives "Probe: P (Serial# 7); (Cal.Std. Serial# 9);
    // " followed by the calibration description.
    text += "; " + calibration;
    text += "\n\n" + doc.m_strComments;
    // Said first, where no ellipsis can cut it off: the statement above
    // rests on a recording with signal that never arrived.
    if (doc.HasFilledSignal())
    {
        CString warning;
        warning.Format("FILLED SIGNAL: %d\xB0 of this recording did not arrive from the Corvane "
                       "unit (line noise) and was filled in; a crack there cannot be seen. See the "
                       "comments below.\n\n",
                       doc.GetFilledDegrees());
        text = warning + text;
    }
    return text;
}

void CSummaryPage::DrawResultStatement(CDC& dc, CRect rect)
{
    if (m_pDocument == nullptr)
        return;
    Shrink(dc, rect);
    DrawPaneText(dc, BuildResultStatement(*m_pDocument), rect);
}
