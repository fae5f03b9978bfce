#pragma once
// The preference values the application object keeps for the whole program
// (printing, hydro station, menu access codes, print logging, depth units).
// The inspection document reads them from the registry with its own
// preferences whenever a new inspection starts (CCorvaneDoc::LoadPreferences);
// the application object owns the one instance everybody reads.

#include "base/String.h"

class CWinApp;

struct CApplicationPreferences
{
    // Reads every value from the registry of `app` (section "Preferences",
    // and "Defaults" for the working-pressure unit), with the defaults below
    // for missing values.
    void Load(CWinApp& app);

    int m_nNoBackgroundOnPSIFormHeadings = 0;
    int m_nPrintShopInfoOnPSIForm = 0;
    int m_nPrintProvincePostalInsteadOfStateZip = 0;
    int m_nInspectionListPrintScale = 75;
    int m_nPrintedGraphLineThickness = 8;
    int m_nPrintedGraphFontSize = 6;
    int m_nHydroRegulationsCountry = 0;
    int m_nHydroDefaultUnits = 0;
    CString m_strDefaultHydroTestDuration = "30";
    CString m_strDefaultHydroRejectPercentPermanent = "10";
    int m_nHydroBarcodeLabelsToPrint = 1;
    // 0 PSI, 1 BAR, 2 KPA.
    int m_nPSIWorkingPressureUnits = 0;
    // The stored access codes of the Advanced and Service menus.
    CString m_strAdvMP;
    CString m_strSvcMP;
    bool m_bEnablePrintLogging = false;
    // Pit-depth unit: 0 inches, otherwise millimetres.
    int m_nQDUnits = 0;
};
