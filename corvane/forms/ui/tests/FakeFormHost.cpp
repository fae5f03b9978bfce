/*
 * Answers the form host's calls from public fields that a test fills before opening a sheet.
 * Combos are filled from m_selectionValues and customers are looked up in m_customers. The hydro
 * and pit-depth dialogs come from optional callbacks, and the corrosion gauge from a fixed text.
 * Pressure conversion only counts its calls and returns a result that shows whether it ran.
 */
#include "forms/ui/tests/FakeFormHost.h"

#include "ui/WxText.h"

#include <wx/combobox.h>
#include <wx/ctrlsub.h>

void FakeFormHost::FillSelectionCombo(wxItemContainer* combo, int valueType, const CString& current)
{
    // Cleared first, so filling the same combo again does not repeat the items.
    combo->Clear();
    // operator[] on an unknown value type inserts an empty list, so the combo stays empty.
    for (const CString& value : m_selectionValues[valueType])
        combo->Append(ToWx(value));
    // An empty current value leaves nothing selected.
    if (current.IsEmpty())
        return;
    int item = combo->FindString(ToWx(current));
    // A current value missing from the list is appended so that it can still be shown selected.
    if (item == wxNOT_FOUND)
        item = combo->Append(ToWx(current));
    combo->SetSelection(item);
}

std::optional<FormCustomer> FakeFormHost::FindCustomerByName(const CString& name)
{
    for (const FormCustomer& customer : m_customers)
    {
        // Exact name match; the first matching customer wins.
        if (customer.m_strName == name)
            return customer;
    }
    return std::nullopt;
}

double FakeFormHost::ConvertPressureUnits(int pressure, const CString& givenUnit,
                                          const CString& wantedUnit, const COleDateTime&,
                                          const CString&)
{
    ++m_nConversions;
    // Five thirds, in the same unit: enough to see that it ran.
    return givenUnit == wantedUnit ? pressure * 5 / 3 : -1;
}

std::unique_ptr<IHydroTestDialog> FakeFormHost::CreateHydroTestDialog(wxWindow*)
{
    // Without a callback the host offers no dialog; otherwise each call builds a fresh one.
    return m_hydroTest ? m_hydroTest() : nullptr;
}

bool FakeFormHost::RunCorrosionGaugeTest(wxWindow*, CString& measurements)
{
    // An empty text reports a cancelled test and leaves the measurements untouched.
    if (m_strGaugeText.IsEmpty())
        return false;
    measurements = m_strGaugeText;
    return true;
}

bool FakeFormHost::RunPitDepthDialog(wxWindow*, CQDMeasurementList& list)
{
    // Without a callback the dialog reports failure and the list is left as it was.
    return m_pitDepth && m_pitDepth(list);
}
