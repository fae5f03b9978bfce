/*
 * Fills the shared preferences from the application's profile. Each entry falls back to what a
 * default-constructed instance holds. Most entries come from section "Preferences", but the
 * working-pressure unit comes from "Defaults".
 */
#include "document/ApplicationPreferences.h"

#include "registry/WinApp.h"

namespace
{
constexpr const char* kPreferences = "Preferences";
constexpr const char* kDefaults = "Defaults";
} // namespace

void CApplicationPreferences::Load(CWinApp& app)
{
    // A fresh instance supplies the header's member initializers as fallbacks, so changing an
    // initializer changes the value used for a missing entry.
    const CApplicationPreferences defaults;
    // Reads only from "Preferences" and narrows GetProfileInt's result to int.
    auto readInt = [&app](const char* entry, int defaultValue)
    { return static_cast<int>(app.GetProfileInt(kPreferences, entry, defaultValue)); };

    m_nNoBackgroundOnPSIFormHeadings =
        readInt("No Background on PSI Form Headings", defaults.m_nNoBackgroundOnPSIFormHeadings);
    m_nPrintShopInfoOnPSIForm =
        readInt("Print Shop Info On PSI Form", defaults.m_nPrintShopInfoOnPSIForm);
    m_nPrintProvincePostalInsteadOfStateZip = readInt(
        "PrintProvincePostalInsteadOfStateZip", defaults.m_nPrintProvincePostalInsteadOfStateZip);
    m_nInspectionListPrintScale =
        readInt("Inspection List Print Scale", defaults.m_nInspectionListPrintScale);
    m_nPrintedGraphLineThickness =
        readInt("Printed Graph Line Thickness", defaults.m_nPrintedGraphLineThickness);
    m_nPrintedGraphFontSize = readInt("Printed Graph Font Size", defaults.m_nPrintedGraphFontSize);
    m_nHydroRegulationsCountry =
        readInt("HydroRegulationsCountry", defaults.m_nHydroRegulationsCountry);
    m_nHydroDefaultUnits = readInt("HydroDefaultUnits", defaults.m_nHydroDefaultUnits);
    m_strDefaultHydroTestDuration = app.GetProfileString(kPreferences, "DefaultHydroTestDuration",
                                                         defaults.m_strDefaultHydroTestDuration);
    m_strDefaultHydroRejectPercentPermanent =
        app.GetProfileString(kPreferences, "DefaultHydroRejectPercentPermanent",
                             defaults.m_strDefaultHydroRejectPercentPermanent);
    m_nHydroBarcodeLabelsToPrint =
        readInt("HydroBarcodeLabelsToPrint", defaults.m_nHydroBarcodeLabelsToPrint);
    // This entry lives in "Defaults", so readInt, which is fixed to "Preferences", cannot read it.
    m_nPSIWorkingPressureUnits = static_cast<int>(app.GetProfileInt(
        kDefaults, "PSIWorkingPressureUnits", defaults.m_nPSIWorkingPressureUnits));
    // A missing access code reads as an empty string.
    m_strAdvMP = app.GetProfileString(kPreferences, "AdvMP", "");
    m_strSvcMP = app.GetProfileString(kPreferences, "SvcMP", "");
    // Any nonzero stored value turns logging on. The literal 0 fallback matches the member's false
    // initializer.
    m_bEnablePrintLogging = readInt("EnablePrintLogging", 0) != 0;
    m_nQDUnits = readInt("QD Units", defaults.m_nQDUnits);
}
