#pragma once
// Preferences, page "Hydro": the serial ports of the hydro station's
// pressure gauge and of up to four jackets' scales with the jackets in use,
// the permanent-expansion measurement, and the hydro test's defaults.

#include "base/String.h"
#include "ui/PropertyPage.h"

#include <array>
#include <vector>

class CPreferencesPageHydroEquipment : public CPropertyPage
{
public:
    static constexpr int kJackets = 4;
    static constexpr int IDC_GAUGE_PORT = 1220;
    static constexpr int IDC_SCALE_PORT[kJackets] = {1002, 1005, 1006, 1007};
    static constexpr int IDC_JACKET_ENABLED[kJackets] = {1124, 1125, 1126, 1127};
    static constexpr int IDC_EXT_PERM_EXP = 1248;
    static constexpr int IDC_EXT_PERM_EXP_PERIOD = 1171;
    static constexpr int IDC_DISABLE_REE = 1258;
    static constexpr int IDC_COUNTRY = 1260;
    static constexpr int IDC_UNITS = 1259;
    static constexpr int IDC_TEST_DURATION = 1172;
    static constexpr int IDC_REJECT_PERCENT = 1173;
    static constexpr int IDC_BARCODE_LABELS = 1174;
    static constexpr int IDC_JACKET_COUNT = 1128;

    CPreferencesPageHydroEquipment();

    CString m_strDataPortHydroPressureGauge;
    std::array<CString, kJackets> m_strDataPortHydroScale{"COM1", "COM1", "COM1", "COM1"};
    int m_nHydroJacketEnableMask = 15;
    int m_nEnableExtPermExpMeasurementMode = 0;
    int m_nExtPermExpMeasurementModeDurationSEC = 0;
    int m_nDisableHydroREE = 0;
    int m_nHydroRegulationsCountry = 0;
    int m_nHydroDefaultUnits = 0;
    CString m_strDefaultHydroTestDuration;
    CString m_strDefaultHydroRejectPercentPermanent;
    int m_nHydroBarcodeLabelsToPrint = 1;

    // The station's jackets (1 to 4, "Settings" / "HydroScaleCount") and
    // the machine's COM ports. The count is set on this page: the jackets
    // beyond it cannot be ticked.
    int m_nJacketCount = 1;
    std::vector<CString> m_comPorts;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    // A click on jacket `jacket`'s (0 to 3) "Enabled" check.
    void OnJacketEnabled(int jacket);
    // The number of jackets as typed: the checks of the jackets beyond it
    // are disabled.
    void OnJacketCountChanged();

protected:
    void EnableJacketChecks(int count);
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
