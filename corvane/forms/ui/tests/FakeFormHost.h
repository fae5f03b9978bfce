/*
 * Implements IInspectionFormHost with public fields in place of stored records and real dialogs. A
 * test sets the fields it needs, drives a sheet, and can then read m_nConversions to see whether a
 * pressure conversion ran. Fields left unset make the matching call return an empty list or combo,
 * no customer, no dialog or failure.
 */
#pragma once
// A form host for the window tests: customers, inspectors and selection
// values from tables, a scripted hydro test, and dialogs that record calls.

#include "forms/ui/IInspectionFormHost.h"

#include <functional>
#include <map>

class FakeFormHost : public IInspectionFormHost
{
public:
    void FillSelectionCombo(wxItemContainer* combo, int valueType, const CString& current) override;
    // Returns a copy of the table on every call.
    std::vector<FormCustomer> ListCustomers() override { return m_customers; }
    std::optional<FormCustomer> FindCustomerByName(const CString& name) override;
    std::vector<FormInspector> ListInspectors() override { return m_inspectors; }
    FormPreferences GetPreferences() override { return m_preferences; }
    double ConvertPressureUnits(int pressure, const CString& givenUnit, const CString& wantedUnit,
                                const COleDateTime& mfgDate, const CString& specification) override;
    std::unique_ptr<IHydroTestDialog> CreateHydroTestDialog(wxWindow* parent) override;
    bool RunCorrosionGaugeTest(wxWindow* parent, CString& measurements) override;
    bool RunPitDepthDialog(wxWindow* parent, CQDMeasurementList& list) override;

    std::vector<FormCustomer> m_customers;
    std::vector<FormInspector> m_inspectors;
    // Keyed by the valueType passed to FillSelectionCombo; a type not in the map fills nothing.
    std::map<int, std::vector<CString>> m_selectionValues;
    FormPreferences m_preferences;
    // Empty means CreateHydroTestDialog returns nullptr.
    std::function<std::unique_ptr<IHydroTestDialog>()> m_hydroTest;
    // Empty makes RunCorrosionGaugeTest fail; otherwise it becomes the measurement text.
    CString m_strGaugeText;
    // Its result is what RunPitDepthDialog returns; when empty, the dialog returns false.
    std::function<bool(CQDMeasurementList&)> m_pitDepth;
    // Raised by each ConvertPressureUnits call, whatever the units.
    int m_nConversions = 0;
};
