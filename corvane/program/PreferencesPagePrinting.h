#pragma once
// Preferences, page "Printing": automatic printing, the PSI form's look,
// and the scale, line thickness and font size of printed lists and graphs.

#include "ui/PropertyPage.h"

class CPreferencesPagePrinting : public CPropertyPage
{
public:
    static constexpr int IDC_AUTOPRINT = 1038;
    static constexpr int IDC_NO_BACKGROUND = 1039;
    static constexpr int IDC_PRINT_SHOP_INFO = 1040;
    static constexpr int IDC_PROVINCE_POSTAL = 1124;
    static constexpr int IDC_LIST_SCALE = 1171;
    static constexpr int IDC_LINE_THICKNESS = 1172;
    static constexpr int IDC_FONT_SIZE = 1173;

    CPreferencesPagePrinting();

    int m_nAutoprintFileOnFirstSave = 0;
    int m_nNoBackgroundOnPSIFormHeadings = 0;
    int m_nPrintShopInfoOnPSIForm = 0;
    int m_nPrintProvincePostalInsteadOfStateZip = 0;
    int m_nInspectionListPrintScale = 75;
    int m_nPrintedGraphLineThickness = 8;
    int m_nPrintedGraphFontSize = 6;

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
