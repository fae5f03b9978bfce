#pragma once
// The program's side of the form sheets: the selection lists, customers and
// inspectors of the application's database, the preferences the pages use,
// pressure conversion, and the instrument dialogs they open.

#include "forms/ui/IInspectionFormHost.h"

class CCorvaneApp;
class CCorvaneDoc;

class CInspectionFormHost : public IInspectionFormHost
{
public:
    CInspectionFormHost(CCorvaneApp& app, CCorvaneDoc& doc);

    void FillSelectionCombo(wxItemContainer* combo, int valueType, const CString& current) override;
    std::vector<FormCustomer> ListCustomers() override;
    std::optional<FormCustomer> FindCustomerByName(const CString& name) override;
    std::vector<FormInspector> ListInspectors() override;
    FormPreferences GetPreferences() override;
    double ConvertPressureUnits(int pressure, const CString& givenUnit, const CString& wantedUnit,
                                const COleDateTime& mfgDate, const CString& specification) override;
    std::unique_ptr<IHydroTestDialog> CreateHydroTestDialog(wxWindow* parent) override;
    bool RunCorrosionGaugeTest(wxWindow* parent, CString& measurements) override;
    bool RunPitDepthDialog(wxWindow* parent, CQDMeasurementList& list) override;

    // After OK: the form's owner into the customers table (added when new,
    // updated when known), and the customer's data folder when files are
    // kept per customer. `vipForm` stores e-mail and certification too.
    void StoreCustomer(bool vipForm);
    // Keeps the PSI number of the document's inspector in the inspector's
    // record (adding the inspector when new).
    void StoreInspectorPSINumber();

private:
    CCorvaneApp& m_app;
    CCorvaneDoc& m_doc;
};
