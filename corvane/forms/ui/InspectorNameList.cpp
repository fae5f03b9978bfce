/*
 * Ties a page's inspector combo box to the edited form. Fill appends the names and stores each
 * inspector's position in m_psiNumbers as the item's client data. Choosing an entry copies the
 * name and its PSI number into the form and redisplays with m_bFilling set. Typing stores only the
 * name.
 */
#include "forms/ui/InspectorNameList.h"

#include "forms/psi/InspectionFormEdit.h"
#include "ui/DataExchange.h"
#include "forms/ui/IInspectionFormHost.h"
#include "ui/PropertyPage.h"
#include "ui/WxText.h"

#include <wx/combobox.h>

#include <cstdint>

CInspectorNameList::CInspectorNameList(CPropertyPage& page, CInspectionFormEdit& edit, int listId)
    : m_page(page), m_edit(edit), m_listId(listId)
{
}

void CInspectorNameList::BindEvents()
{
    auto* list = static_cast<wxComboBox*>(m_page.FindWindow(m_listId));
    list->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnChosen(); });
    list->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTyped(); });
}

void CInspectorNameList::Fill(const std::vector<FormInspector>& inspectors)
{
    m_bFilling = true;
    auto* list = static_cast<wxComboBox*>(m_page.FindWindow(m_listId));
    m_psiNumbers.clear();
    for (const FormInspector& inspector : inspectors)
    {
        const int item = list->Append(ToWx(inspector.m_strName));
        // Client data is the index into m_psiNumbers, not a pointer, so the vector can grow
        // without spoiling earlier items; the first inspector gets 0, the second 1.
        list->SetClientData(item, reinterpret_cast<void*>(m_psiNumbers.size()));
        m_psiNumbers.push_back(inspector.m_strPSINumber);
    }
}

void CInspectorNameList::OnChosen()
{
    auto* list = static_cast<wxComboBox*>(m_page.FindWindow(m_listId));
    const int item = list->GetSelection();
    // With no selection the form is not changed.
    if (item == wxNOT_FOUND)
        return;
    // Saves the page's other edits before the redisplay below overwrites the controls.
    m_page.UpdateData(TRUE);
    m_edit.m_strInspectorName = FromWx(list->GetString(item));
    const auto index = reinterpret_cast<uintptr_t>(list->GetClientData(item));
    // The PSI number is taken only when the index lies within m_psiNumbers; otherwise the old
    // number stays.
    if (index < m_psiNumbers.size())
        m_edit.m_strPSIInspectorNumber = m_psiNumbers[index];
    m_bFilling = true;
    m_page.UpdateData(FALSE);
    m_bFilling = false;
}

void CInspectorNameList::OnTyped()
{
    if (!m_bFilling)
        m_edit.m_strInspectorName = GetControlText(m_page.FindWindow(m_listId));
}
