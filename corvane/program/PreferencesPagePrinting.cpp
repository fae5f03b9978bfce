/*
 * Builds the "Printing" page of four check boxes and three number rows. All seven values move
 * through DoDataExchange, the page's only exchange.
 */
#include "program/PreferencesPagePrinting.h"

#include "ui/DataExchange.h"
#include "program/PreferencesControls.h"

#include <wx/sizer.h>

using namespace PreferencesControls;

CPreferencesPagePrinting::CPreferencesPagePrinting() : CPropertyPage("Printing") {}

void CPreferencesPagePrinting::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* rows = new wxBoxSizer(wxVERTICAL);
    // All seven rows share one vertical sizer, set 8 pixels in from each side of the page.
    AddCheck(this, rows, IDC_AUTOPRINT,
             "Print file to default printer when saving file for the first time");
    AddCheck(this, rows, IDC_NO_BACKGROUND,
             "Do not use dark background on PSI form section headings to conserve printer "
             "ink/toner");
    AddCheck(this, rows, IDC_PRINT_SHOP_INFO,
             "Print shop info (name, address, etc.) on the PSI form");
    AddCheck(this, rows, IDC_PROVINCE_POSTAL, "Print Province/Postal Code instead of State/Zip");
    AddNumberRow(this, rows, IDC_LIST_SCALE, "Scale Inspection List Output", "percent");
    AddNumberRow(this, rows, IDC_LINE_THICKNESS, "Printed graph line thickness", "pixels");
    AddNumberRow(this, rows, IDC_FONT_SIZE, "Printed graph font size", "points");
    top->Add(rows, 0, wxALL, 8);
    SetSizer(top);
}

void CPreferencesPagePrinting::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_AUTOPRINT, m_nAutoprintFileOnFirstSave);
    DDX_Check(pDX, IDC_NO_BACKGROUND, m_nNoBackgroundOnPSIFormHeadings);
    DDX_Check(pDX, IDC_PRINT_SHOP_INFO, m_nPrintShopInfoOnPSIForm);
    DDX_Check(pDX, IDC_PROVINCE_POSTAL, m_nPrintProvincePostalInsteadOfStateZip);
    DDX_Text(pDX, IDC_LIST_SCALE, m_nInspectionListPrintScale);
    // The list scale must lie in 50 to 200 percent and the line thickness in 1 to 40 pixels; the
    // defaults of 75 and 8 both pass.
    DDV_MinMaxInt(pDX, m_nInspectionListPrintScale, 50, 200);
    DDX_Text(pDX, IDC_LINE_THICKNESS, m_nPrintedGraphLineThickness);
    DDV_MinMaxInt(pDX, m_nPrintedGraphLineThickness, 1, 40);
    // The font size is taken as typed, with no range check.
    DDX_Text(pDX, IDC_FONT_SIZE, m_nPrintedGraphFontSize);
}
