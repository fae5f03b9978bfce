#pragma once
// The PSI form's Hydro page: the hydrostatic retest typed in or measured on
// the hydro station, judged at once into the result code.

#include "forms/ui/FormPage.h"

#include "forms/psi/HydroResult.h"

#include <vector>

class CPSIFormHydroPage : public CFormPage
{
public:
    enum
    {
        IDC_TESTED_BY = 1171,
        IDC_DATE = 1202,
        IDC_DURATION = 1204,
        IDC_SPECIFIED_PRESSURE = 1205,
        IDC_UNITS = 1201,
        IDC_REE = 1068,
        IDC_REE_SOURCE = 1170,
        IDC_REJECT_PERCENT = 1069,
        IDC_PLUS = 1172,
        IDC_STAR = 1173,
        IDC_WALL_STRESS = 1208,
        IDC_RETEST_DATE = 1209,
        IDC_ACTUAL_PRESSURE = 1066,
        IDC_TOTAL = 1067,
        IDC_PERMANENT = 1070,
        IDC_ELASTIC = 1071,
        IDC_PERCENT_PERMANENT = 1072,
        IDC_REE_VERDICT = 1206,
        IDC_PERCENT_VERDICT = 1207,
        IDC_EQUIPMENT_FAILURE = 1124,
        IDC_RESULT_CODE = 1250,
        IDC_REMARKS = 1073,
        IDC_MEASURE = 1252,
        IDC_REE_CAPTION = 1300,
        IDC_REE_SOURCE_CAPTION = 1301,
        IDC_REE_UNIT_CAPTION = 1302,
    };
    static constexpr int kSelectionListREESource = 12;

    CPSIFormHydroPage(CInspectionFormEdit& edit, IInspectionFormHost& host);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    void OnTestedByChosen();
    void OnMeasure();
    // Moves the controls into the values and judges them again.
    void Recompute();

    const HydroResult& GetResult() const { return m_result; }

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ComputeResults();
    // A cylinder waiting for its hydro test with "Not Tested" chosen.
    bool ShowsIntake() const;
    void ShowResults();
    void UpdateEnabledState();
    int SelectedTestedById() const;
    // The test date: none shown while "Not Tested" is chosen, and the
    // record's date kept then.
    void ExchangeTestDate(CDataExchange* pDX);

    HydroResult m_result;
    bool m_bEquipmentFailure = false;
    // The tested-by text of a cylinder waiting for its hydro test: kept
    // while "Not Tested" stays chosen.
    CString m_strIntakeTestedBy;
    int m_nUnitIndex = 0;
};
