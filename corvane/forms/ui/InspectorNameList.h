#pragma once
// The inspector's name list of both forms' condition pages: picking a name
// puts that inspector's PSI number beside it; a typed name is kept as typed.

#include "base/String.h"

#include <vector>

class CInspectionFormEdit;
class CPropertyPage;
struct FormInspector;

class CInspectorNameList
{
public:
    CInspectorNameList(CPropertyPage& page, CInspectionFormEdit& edit, int listId);

    // Once the page's controls exist.
    void BindEvents();
    // Fills the list; the page's values, shown next, are not taken for
    // typing until EndFilling.
    void Fill(const std::vector<FormInspector>& inspectors);
    void EndFilling() { m_bFilling = false; }

    void OnChosen();
    void OnTyped();

private:
    CPropertyPage& m_page;
    CInspectionFormEdit& m_edit;
    int m_listId;
    std::vector<CString> m_psiNumbers;
    bool m_bFilling = false;
};
