#pragma once
// What the form sheets ask of the program around them: the selection lists,
// the customers and inspectors of the database, the preferences, pressure
// conversion, and the instruments' dialogs (the hydro test, the corrosion
// gauge, the live pit-depth video). The main frame answers with the
// application's services; tests answer with fakes. Without a database the
// lists are empty and the look-ups find nothing.

#include "forms/psi/FormCustomer.h"
#include "forms/psi/IHydroTestDialog.h"

#include "base/OleDateTime.h"
#include "base/String.h"

#include <memory>
#include <optional>
#include <vector>

class CQDMeasurementList;
class wxItemContainer;
class wxWindow;

struct FormPreferences
{
    int m_nPSIWorkingPressureUnits = 0; // 0 PSI, 1 BAR, 2 KPA
    int m_nHydroDefaultUnits = 0;
    CString m_strDefaultHydroRejectPercentPermanent = "10";
    CString m_strDefaultHydroTestDuration = "30";
    bool m_bDisableHydroREE = false;
    bool m_bExtendedPermanentExpansion = true;
    int m_nExtendedPermanentExpansionSeconds = 10;
    bool m_bQDUnitsMetric = false;
};

class IInspectionFormHost
{
public:
    virtual ~IInspectionFormHost() = default;

    // Fills a list with the selection values of one value type, the
    // current text selected (added when missing).
    virtual void FillSelectionCombo(wxItemContainer* combo, int valueType,
                                    const CString& current) = 0;
    virtual std::vector<FormCustomer> ListCustomers() = 0;
    virtual std::optional<FormCustomer> FindCustomerByName(const CString& name) = 0;
    virtual std::vector<FormInspector> ListInspectors() = 0;
    virtual FormPreferences GetPreferences() = 0;
    // The hydro test pressure in `wantedUnit` of a cylinder whose working
    // pressure is `pressure` in `givenUnit`.
    virtual double ConvertPressureUnits(int pressure, const CString& givenUnit,
                                        const CString& wantedUnit, const COleDateTime& mfgDate,
                                        const CString& specification) = 0;
    // The hydro station's running test window; null when the program has
    // none.
    virtual std::unique_ptr<IHydroTestDialog> CreateHydroTestDialog(wxWindow* parent) = 0;
    // The corrosion gauge's measurements as one text; false on Cancel.
    virtual bool RunCorrosionGaugeTest(wxWindow* parent, CString& measurements) = 0;
    // The live pit-depth dialog on `list`; true when it ended with OK.
    virtual bool RunPitDepthDialog(wxWindow* parent, CQDMeasurementList& list) = 0;
};
