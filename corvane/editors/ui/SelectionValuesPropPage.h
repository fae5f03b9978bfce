#pragma once
// One page of "Additional Selection Values": the values of one selection
// box, renamed in place in the list, added and deleted with the page's
// buttons. Every change is stored at once; the list always shows what the
// database holds.

#include "editors/SelectionValuesList.h"
#include "ui/PropertyPage.h"

class wxListCtrl;
class wxListEvent;

class CSelectionValuesPropPage : public CPropertyPage
{
public:
    static constexpr int IDC_VALUE_LIST = 1198;
    static constexpr int IDC_ADD_NEW = 1199;
    static constexpr int IDC_DELETE_SELECTED = 1200;
    static constexpr int IDC_MODIFY_SELECTED = 1201;

    CSelectionValuesPropPage(const wxString& caption, int valueType,
                             CDatabaseConnection* connection);

    BOOL OnInitDialog() override;

    void OnAddNew();
    void OnModifySelected();
    void OnDeleteSelected();
    // The end of a label edit (`text` null when cancelled); true when the
    // new label stands.
    bool EndLabelEdit(int index, const CString* text);

    wxListCtrl* GetList() const { return m_listCtrl; }
    const SelectionValuesList& GetValues() const { return m_values; }

protected:
    void OnCreatePage() override;

private:
    void Refill();
    // Opens the label editor on `index`, placed over the item.
    void EditItem(long index);
    void OnBeginLabelEdit(wxListEvent& event);
    void OnEndLabelEdit(wxListEvent& event);

    SelectionValuesList m_values;
    wxListCtrl* m_listCtrl = nullptr;
};
