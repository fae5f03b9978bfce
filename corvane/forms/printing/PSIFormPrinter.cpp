/*
 * Draws the PSI inspection form as a chain of captioned sections laid side by side along x. Each
 * one starts where the previous one ended. Section draws a caption band, selects the row font,
 * lets a callback fill a CFormRows and frames the result, then returns the x where the next
 * section begins. Before the non-VIP form is drawn, FitToPage lays out every section on a
 * one-pixel scratch image at trial text scales and keeps the scale CFormRows::FitText picks.
 * m_dTextScale is the state this shares: CreateFonts reads it, the fit sets it, and DrawPSIForm
 * resets it to 1.0. VIP forms go to CVIPFormPrinter, and the measurement page pairs the general
 * section with the painter's image grid.
 */
#include "forms/printing/PSIFormPrinter.h"

#include "document/ApplicationPreferences.h"
#include "document/CorvaneDoc.h"
#include "document/IDocumentHost.h"
#include "forms/printing/FormRows.h"
#include "forms/printing/ShopRows.h"
#include "forms/printing/VIPFormPrinter.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "gdi/Pen.h"
#include "graph/GraphPainter.h"
#include "signal/InspectionOutcome.h"

#include <algorithm>
#include <cmath>

namespace
{

// Captions the band in front of the shop section, or the general section when shop info is not
// printed.
constexpr const char* kFormTitle = "PSI VISUAL CYLINDER INSPECTION EVALUATION FORM";

CString DateText(const COleDateTime& date, const char* format)
{
    return date.Format(format);
}

CString Number(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// The format takes the number first and then the unit as a string.
CString WithUnit(const char* format, double value, const CString& unit)
{
    CString text;
    text.Format(format, value, unit.GetString());
    return text;
}

// Frames a section from its start to past its last row and answers where
// the next one starts.
int EndSection(CDC& dc, int start, int top, int bottom, const CFormRows& rows)
{
    // GDI's Rectangle leaves out its right edge, so returning one less than the rows' end puts the
    // next frame's left edge on this frame's last drawn column.
    CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(start, top, rows.GetEnd(), bottom);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    return rows.GetEnd() - 1;
}

} // namespace

CPSIFormPrinter::CPSIFormPrinter(CGraphPainter& painter) : m_painter(painter) {}

// Dereferences the painter's document unchecked, so callers need a document to be present; OnPrint
// returns early without one.
CCorvaneDoc& CPSIFormPrinter::Doc()
{
    return *m_painter.GetDocument();
}

const CApplicationPreferences& CPSIFormPrinter::Preferences() const
{
    return GetDocumentHost().GetPreferences();
}

bool CPSIFormPrinter::PrintsHydro(const CCorvaneDoc& doc)
{
    // Hydro prints only when a tester is named, the tester is not "Not Tested", and the outcome is
    // not still waiting for a hydro test.
    const CPSIFormData& form = doc.m_PSIFormData;
    return !form.m_strTestedBy.IsEmpty() && form.m_strTestedBy != "Not Tested" &&
           !InspectionOutcome::AwaitsHydroTest(doc.m_nWorkflowFlags,
                                               form.m_strTestResultCode.GetString());
}

CString CPSIFormPrinter::DispositionSuffix(const CString& resultCode)
{
    // The disposition letter stands second in a code that carries one; the
    // station's one-letter result codes carry none and print no suffix.
    if (resultCode.GetLength() < 2)
        return CString();
    // For example, "FP" gives ", Disp: PASS" and "PA" gives ", Disp: N/A", while a second letter
    // outside A, P and F gives no suffix.
    switch (resultCode[1])
    {
    case 'A':
        return ", Disp: N/A";
    case 'P':
        return ", Disp: PASS";
    case 'F':
        return ", Disp: FAIL";
    default:
        return CString();
    }
}

CString CPSIFormPrinter::ResultSuffix(const CString& resultCode)
{
    // A test that has no result code yet has no result to print.
    if (resultCode.IsEmpty())
        return CString();
    if (resultCode == "A")
        return ", Result: A - Pass";
    if (resultCode == "B")
        return ", Result: B - Perm. Exp. Exceeds";
    if (resultCode == "C")
        return ", Result: C - Excessive Elastic Exp.";
    if (resultCode == "D")
        return ", Result: D - Visible Defects";
    // Any non-empty code other than exactly "A", "B", "C" or "D" falls through to the E text.
    return ", Result: E - Equipment Failure";
}

CRect CPSIFormPrinter::PreparePage(CDC& dc, bool frame)
{
    // Clearing the clip region lets the white fill cover the whole device page.
    dc.SelectClipRgn(nullptr);
    const int width = dc.GetDeviceCaps(HORZRES);
    const int height = dc.GetDeviceCaps(VERTRES);
    dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    // The form rectangle is inset by the same share of the width on the left and right and of the
    // height on the top and bottom.
    const int mx = static_cast<int>(width * kMarginShare);
    const int my = static_cast<int>(height * kMarginShare);
    const CRect form(mx, my, width - mx, height - my);
    // The 2-wide pen is used only for the outer frame; afterwards the stock black pen is left
    // selected for the sections.
    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    // VIP pages get no outer frame here.
    if (frame)
    {
        CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&form);
        dc.SelectObject(oldBrush);
    }
    dc.SelectObject(oldPen);
    dc.SelectStockObject(BLACK_PEN);
    return form;
}

void CPSIFormPrinter::CreateFonts(CDC& dc, CFont& captionFont, CFont& rowFont)
{
    // Font heights are the device's horizontal pixels per inch, times the text scale, times a size
    // in inches. For example, 600 pixels per inch at scale 0.9 gives 540 per inch of font size.
    // Both fonts share the rows' escapement.
    const double dpi = dc.GetDeviceCaps(LOGPIXELSX) * m_dTextScale;
    captionFont.CreateFont(static_cast<int>(dpi * kCaptionFontInches), 0, CFormRows::kEscapement, 0,
                           0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    rowFont.CreateFont(static_cast<int>(dpi * kRowFontInches), 0, CFormRows::kEscapement, 0, 0, 0,
                       0, 0, 0, 0, 0, 0, 0, "Arial");
}

int CPSIFormPrinter::Section(CDC& dc, int x, int top, int bottom, const CString& caption,
                             bool shaded, CFont& captionFont, CFont& rowFont,
                             const std::function<void(CFormRows&)>& fill)
{
    // The start position is kept so the frame encloses both the caption band and the rows.
    const int start = x;
    // Band's return value is the width the caption took; the rows begin right after it.
    x += Band(dc, x, top, bottom, caption, shaded, captionFont);
    // The row font must be selected before CFormRows is built on this DC.
    dc.SelectObject(&rowFont);
    CFormRows rows(dc, x, top, bottom);
    fill(rows);
    return EndSection(dc, start, top, bottom, rows);
}

int CPSIFormPrinter::Band(CDC& dc, int x, int top, int bottom, const CString& caption, bool shaded,
                          CFont& captionFont)
{
    // The caption box is passed with zero width at x, and its return value is what callers add to
    // x.
    return m_painter.DrawShadedCaptionBox(&dc, CRect(x, top, x, bottom), caption,
                                          shaded ? TRUE : FALSE, &captionFont);
}

void CPSIFormPrinter::DrawPSIForm(CDC& dc)
{
    // The preference to use the VIP form is passed into the form data's own test.
    const bool vip = Doc().m_PSIFormData.IsVIPForm(Doc().m_nUseVIPFormInsteadOfPSI != 0);
    const CRect form = PreparePage(dc, !vip);
    if (vip)
    {
        CVIPFormPrinter(m_painter).DrawVIPPages(dc, form);
        return;
    }
    // The fit has to come before CreateFonts, because the fonts are sized from the scale it leaves
    // behind.
    FitToPage(dc, form);
    CFont captionFont;
    CFont rowFont;
    CreateFonts(dc, captionFont, rowFont);
    CFont* oldFont = dc.SelectObject(&rowFont);
    DrawPSISections(dc, form, captionFont, rowFont);
    // Putting the scale back to 1.0 lets the measurement page, which creates fonts without
    // fitting, print at full size.
    m_dTextScale = 1.0;
    dc.SelectObject(oldFont);
}

// Returns the x just past the last section. Shop info depends on a preference and hydro on
// PrintsHydro, while the other sections always print in this fixed order.
int CPSIFormPrinter::DrawPSISections(CDC& dc, const CRect& form, CFont& captionFont, CFont& rowFont)
{
    dc.SelectObject(&rowFont);
    const int T = form.top;
    const int R = form.right;
    const int B = form.bottom;
    int x = form.left;
    if (Preferences().m_nPrintShopInfoOnPSIForm != 0)
        x = DrawPSIShopInfo(dc, x, T, R, B, captionFont, rowFont);
    x = DrawPSIGeneral(dc, x, T, R, B, captionFont, rowFont, CString());
    x = DrawPSIExternal(dc, x, T, R, B, captionFont, rowFont);
    x = DrawPSIInternal(dc, x, T, R, B, captionFont, rowFont);
    x = DrawPSIThreading(dc, x, T, R, B, captionFont, rowFont);
    x = DrawPSIValve(dc, x, T, R, B, captionFont, rowFont);
    if (PrintsHydro(Doc()))
        x = DrawPSIHydro(dc, x, T, R, B, captionFont, rowFont);
    return DrawPSICondition(dc, x, T, R, B, captionFont, rowFont);
}

int CPSIFormPrinter::LaidOutWidth(CDC& scratch, const CRect& form)
{
    CFont captionFont;
    CFont rowFont;
    CreateFonts(scratch, captionFont, rowFont);
    CFont* oldFont = scratch.SelectObject(&rowFont);
    const int width = DrawPSISections(scratch, form, captionFont, rowFont) - form.left;
    scratch.SelectObject(oldFont);
    return width;
}

void CPSIFormPrinter::FitToPage(CDC& dc, const CRect& form)
{
    m_dTextScale = 1.0;
    // A 1x1 image with the printer's horizontal resolution makes fonts measure as they would on
    // the page. If it cannot be made, the scale stays at 1.0.
    CImageDC scratch(1, 1, RGB(255, 255, 255), dc.GetDeviceCaps(LOGPIXELSX), true);
    if (!scratch.IsValid())
        return;
    // The laid-out width has to fit within the form's width less one.
    const int room = form.Width() - 1;
    const CFormRows::TextFit fit = CFormRows::FitText(room,
                                                      [&](double scale)
                                                      {
                                                          // Each trial sets the scale first, because
                                                          // LaidOutWidth builds its fonts from it.
                                                          m_dTextScale = scale;
                                                          return LaidOutWidth(scratch, form);
                                                      });
    // The chosen scale is set explicitly, because the last trial may not have used it.
    m_dTextScale = fit.scale;
}

void CPSIFormPrinter::DrawQuillonMeasurements(CDC& dc)
{
    const CRect form = PreparePage(dc, true);
    CFont captionFont;
    CFont rowFont;
    CreateFonts(dc, captionFont, rowFont);
    CFont* oldFont = dc.SelectObject(&rowFont);
    // A non-empty title makes the general section carry that caption, unshaded.
    const int x = DrawPSIGeneral(dc, form.left, form.top, form.right, form.bottom, captionFont,
                                 rowFont, "QUILLON MEASUREMENTS");
    // The image grid fills the page from the end of the general section to the form's right edge.
    m_painter.DrawImageGrid(&dc, x, form.top, form.right, form.bottom);
    dc.SelectObject(oldFont);
}

int CPSIFormPrinter::DrawPSIShopInfo(CDC& dc, int x, int top, int right, int bottom,
                                     CFont& captionFont, CFont& rowFont)
{
    const CCorvaneDoc& doc = Doc();
    // The preference switches the labels between State/Zip Code and Province/Postal Code.
    const bool province = Preferences().m_nPrintProvincePostalInsteadOfStateZip != 0;
    // The form title band sits in front of SHOP INFO and outside its frame, because Section's
    // frame starts after it.
    x += Band(dc, x, top, bottom, kFormTitle, false, captionFont);
    return Section(dc, x, top, bottom, "SHOP INFO", true, captionFont, rowFont,
                   [&](CFormRows& rows)
                   {
                       ShopNameRow(rows, doc);
                       rows.BeginRow();
                       rows.Field("Address", ShopAddress(doc), 0.5);
                       rows.BeginRow();
                       rows.Field("City", doc.m_strShopCity, 0.3);
                       rows.Field(province ? "Province" : "State", doc.m_strShopState, 0.3);
                       rows.Field(province ? "Postal Code" : "Zip Code", doc.m_strShopZip, 0, true);
                       ShopCodeRow(rows, doc);
                   });
}

int CPSIFormPrinter::DrawPSIGeneral(CDC& dc, int x, int top, int right, int bottom,
                                    CFont& captionFont, CFont& rowFont, const CString& title)
{
    const CCorvaneDoc& doc = Doc();
    const CPSIFormData& form = doc.m_PSIFormData;
    const bool province = Preferences().m_nPrintProvincePostalInsteadOfStateZip != 0;
    // The block under the shop's is captioned GENERAL; otherwise it opens the form.
    const bool general = title.IsEmpty() && Preferences().m_nPrintShopInfoOnPSIForm != 0;
    // An explicit title wins, unshaded. With no title, shop info printed gives a shaded "GENERAL",
    // and otherwise the form title, unshaded.
    const CString caption = !title.IsEmpty() ? title
                            : general        ? CString("GENERAL")
                                             : CString(kFormTitle);
    return Section(dc, x, top, bottom, caption, general, captionFont, rowFont,
                   [&](CFormRows& rows)
                   {
                       rows.BeginRow();
                       rows.Field("Cylinder Owner's Name", doc.m_strCustomerName, 0.5);
                       rows.Field("Tracking No", form.m_strCustomerTrackingNumber, 0.2);
                       rows.Field("Date", DateText(doc.m_InspectionDate, "%b/%d/%Y"), 0, true);
                       rows.BeginRow();
                       rows.Field("Address", form.m_strOwnerAddress, 0.7);
                       rows.Field("City", form.m_strOwnerCity, 0, true);
                       rows.BeginRow();
                       rows.Field(province ? "Province" : "State", form.m_strOwnerState, 0.2);
                       rows.Field(province ? "Postal Code" : "Zip Code", form.m_strOwnerZip, 0.5);
                       rows.Field("Phone", form.m_strOwnerPhone, 0, true);
                       rows.BeginRow();
                       rows.Field("Cylinder Volume", form.m_strVolume, 0.2);
                       rows.Field("Manufacturer", doc.m_strManufacturer, 0.2);
                       rows.Field("Regulatory Agency", form.m_strRegulatoryAgency, 0.2);
                       rows.Field("Specification", doc.m_strSpecification, 0.2);
                       rows.Field("Market", form.m_strMarket, 0, true);
                       rows.BeginRow();
                       rows.Field("Serial Number", doc.m_strSerialNumber, 0.3);
                       rows.Field("First Hydro Date", DateText(doc.m_MfgDate, "%b/%Y"), 0.3);
                       rows.Field("Current Hydro Date", DateText(doc.m_LastHydroDate, "%b/%Y"),
                                  0.3);
                       rows.Field("RIN#", doc.m_strShopRIN, 0, true);
                       rows.BeginRow();
                       rows.Field("Color", form.m_strColor, 0.3);
                       rows.Field("Working Pressure", form.m_strWorkingPressure, 0.3);
                       rows.Field("Gas", form.m_strGas, 0.3);
                       rows.Field("Material", form.m_strMaterial, 0, true);
                       rows.BeginRow();
                       rows.Field("Valve", form.m_strValve, 0.2);
                       rows.YesNo("Boot", form.m_nBoot, 0.2);
                       rows.YesNo("Backpack", form.m_nBackpack, 0.2);
                       // The model field appears only when a model is set; without it, Valve Cover
                       // closes the row.
                       if (!form.m_strCylinderModel.IsEmpty())
                       {
                           rows.YesNo("Valve Cover", form.m_nValveCover, 0.2);
                           rows.Field("Model", form.m_strCylinderModel, 0, true);
                       }
                       else
                       {
                           rows.YesNo("Valve Cover", form.m_nValveCover, 0, true);
                       }
                   });
}

int CPSIFormPrinter::DrawPSIExternal(CDC& dc, int x, int top, int right, int bottom,
                                     CFont& captionFont, CFont& rowFont)
{
    const CPSIFormData& form = Doc().m_PSIFormData;
    return Section(dc, x, top, bottom, "EXTERNAL", true, captionFont, rowFont,
                   [&](CFormRows& rows)
                   {
                       rows.BeginRow();
                       rows.YesNo("Evidence of heat damage (re-painting)", form.m_nHeatDamage, 0.5);
                       rows.YesNo("Odor", form.m_nOdor, 0.2);
                       rows.YesNo("Evidence of bulges", form.m_nBulges, 0, true);
                       rows.BeginRow();
                       rows.YesNo("If required, steel cylinders only, a hammer-tone test bell like",
                                  form.m_nHammerTone, 1.0);
                       rows.BeginRow();
                       rows.Wrapped("Description of exterior surface",
                                    form.m_strExteriorDescription);
                       rows.BeginRow();
                       rows.Wrapped("Location and depth of 0.015\"+ gouges, dings or pits",
                                    form.m_strExteriorGouges);
                       rows.BeginRow();
                       rows.YesNo("Line corrosion around boot or backpack band(s)",
                                  form.m_nLineCorrosion, 0.5);
                       rows.ConditionCompact("Comparison to P.S.I. standards",
                                             form.m_nExternalComparison, 0, true);
                   });
}

int CPSIFormPrinter::DrawPSIInternal(CDC& dc, int x, int top, int right, int bottom,
                                     CFont& captionFont, CFont& rowFont)
{
    const CCorvaneDoc& doc = Doc();
    const CPSIFormData& form = doc.m_PSIFormData;
    return Section(dc, x, top, bottom, "INTERNAL", true, captionFont, rowFont,
                   [&](CFormRows& rows)
                   {
                       rows.BeginRow();
                       rows.Wrapped("Amount and composition of contents", form.m_strContents);
                       rows.BeginRow();
                       rows.Wrapped("Description of internal surface",
                                    form.m_strInternalDescription);
                       rows.BeginRow();
                       // When measurements exist, their summary text is added after the recorded
                       // pitting location, separated by a space.
                       CString pitting = form.m_strPittingLocation;
                       if (!doc.m_QDMeasurementList1.IsEmpty())
                           pitting += " " + doc.m_QDMeasurementList1.GetSummaryText();
                       rows.Wrapped("Location and depth of any pitting", pitting);
                       rows.BeginRow();
                       rows.ConditionCompact("Comparison to P.S.I. standards",
                                             form.m_nInternalComparison, 0, true);
                   });
}

int CPSIFormPrinter::DrawPSIThreading(CDC& dc, int x, int top, int right, int bottom,
                                      CFont& captionFont, CFont& rowFont)
{
    const CPSIFormData& form = Doc().m_PSIFormData;
    return Section(dc, x, top, bottom, "THREADING", true, captionFont, rowFont,
                   [&](CFormRows& rows)
                   {
                       rows.BeginRow();
                       rows.Wrapped("Description of threads", form.m_strThreadDescription);
                       rows.BeginRow();
                       rows.Field("Crack assessment", form.m_strCrackAssessment, 0.7);
                       rows.Field("O-ring gland", form.m_strORingGland, 0, true);
                       rows.BeginRow();
                       rows.ConditionCompact("Comparison to P.S.I. standards",
                                             form.m_nThreadingComparison, 0, true);
                   });
}

int CPSIFormPrinter::DrawPSIValve(CDC& dc, int x, int top, int right, int bottom,
                                  CFont& captionFont, CFont& rowFont)
{
    const CPSIFormData& form = Doc().m_PSIFormData;
    return Section(dc, x, top, bottom, "VALVE", true, captionFont, rowFont,
                   [&](CFormRows& rows)
                   {
                       rows.BeginRow();
                       rows.Field("Burst Disk", form.m_strBurstDisc, 0.7);
                       rows.YesNo("Replaced", form.m_nBurstDiscReplaced, 0, true);
                       rows.BeginRow();
                       rows.Field("O-Ring", form.m_strORing, 0.7);
                       rows.YesNo("Replaced", form.m_nORingReplaced, 0, true);
                       rows.BeginRow();
                       rows.Field("Dip Tube", form.m_strDipTube, 0.7);
                       rows.YesNo("Replaced", form.m_nDipTubeReplaced, 0, true);
                       rows.BeginRow();
                       rows.Field("Threads", form.m_strValveThreads, 0.5);
                       rows.Field("Service Needed", form.m_strServiceNeeded, 0, true);
                   });
}

int CPSIFormPrinter::DrawPSIHydro(CDC& dc, int x, int top, int right, int bottom,
                                  CFont& captionFont, CFont& rowFont)
{
    const CPSIFormData& form = Doc().m_PSIFormData;
    return Section(
        dc, x, top, bottom, "HYDRO", true, captionFont, rowFont,
        [&](CFormRows& rows)
        {
            rows.BeginRow();
            rows.Field("Date", DateText(form.m_hydroTestDate, "%b/%d/%Y"), 0.25);
            rows.Field("Tested By", form.m_strTestedBy, 0.25);
            // The original test date prints only for a valid retest date.
            if (form.m_retestDate.GetStatus() == COleDateTime::valid)
                rows.Field("Original Test (for retest)", DateText(form.m_retestDate, "%b/%d/%Y"),
                           0.25);
            // Durations print rounded to whole seconds, so 30.4 gives "30sec".
            rows.Field("Test Duration", Number("%.0fsec", form.m_dTestDurationSeconds), 0, true);
            rows.BeginRow();
            rows.Field("Specified Pressure",
                       WithUnit("%.0f%s", form.m_dSpecifiedPressure, form.m_strPressureUnits), 0.4);
            rows.Field("Actual Pressure",
                       WithUnit("%.0f%s", form.m_dActualPressure, form.m_strPressureUnits), 0.4);
            rows.YesNo("Plus", form.m_nPlusMark, 0.2);
            rows.YesNo("Star", form.m_nStarMark, 0, true);
            rows.BeginRow();
            rows.Field("REE", Number("%.2fcc", form.m_dREE), 0.2);
            rows.Field("REE Source", form.m_strREESource, 0.2);
            rows.Field("Reject % Permanent Expansion",
                       Number("%.0f%%", form.m_dRejectPercentPermanent), 0, true);
            // The wall stress line is added only when a method is recorded.
            if (!form.m_strWallStressMethod.IsEmpty())
            {
                rows.BeginRow();
                rows.Text("Avg/Max Wall Stress: " + form.m_strWallStressMethod);
            }
            rows.BeginRow();
            rows.Field("Total Exp", Number("%.2fcc", form.m_dTotalExpansion), 0.2);
            rows.Field("Perm Exp", Number("%.2fcc", form.m_dPermanentExpansion), 0.2);
            // For example, 12.345 with code "FP" prints "12.35cc, Disp: PASS".
            rows.Field("Elastic Exp",
                       Number("%.2fcc", form.m_dElasticExpansion) +
                           DispositionSuffix(form.m_strTestResultCode),
                       0.2);
            // For example, 0.5 with code "A" prints "0.50%, Result: A - Pass"; an empty code adds
            // nothing.
            rows.Field("% Perm Exp",
                       Number("%.2f%%", form.m_dPercentPermanent) +
                           ResultSuffix(form.m_strTestResultCode),
                       0, true);
            rows.BeginRow();
            rows.Text("Remarks: " + form.m_strRemarks);
        });
}

int CPSIFormPrinter::DrawPSICondition(CDC& dc, int x, int top, int right, int bottom,
                                      CFont& captionFont, CFont& rowFont)
{
    const CCorvaneDoc& doc = Doc();
    const CPSIFormData& form = doc.m_PSIFormData;
    return Section(dc, x, top, bottom, "CYLINDER CONDITION", true, captionFont, rowFont,
                   [&](CFormRows& rows)
                   {
                       rows.BeginRow();
                       rows.ConditionCompact("Condition", form.m_nCondition, 0.3);
                       rows.YesNo("Sticker Affixed", form.m_nStickerAffixed, 0.3);
                       // The sticker date is formatted directly, unlike the other dates, which go
                       // through DateText.
                       rows.Field("Date", form.m_stickerDate.Format("%b/%d/%Y"), 0, true);
                       rows.BeginRow();
                       rows.Field("Action Taken", form.m_strActionTaken, 0.5);
                       rows.Field("Recommendation", form.m_strRecommendation, 0, true);
                       rows.BeginRow();
                       rows.Field("Disposition", form.m_strDisposition, 0.7);
                       rows.DiscardTumble("Disposition", form.m_nDispositionChoice, 0, true);
                       rows.BeginRow();
                       rows.Field("Inspector's Name", doc.m_strInspectorName, 0.5);
                       rows.Field("PSI Number", doc.m_strPSIInspectorNumber, 0, true);
                   });
}
