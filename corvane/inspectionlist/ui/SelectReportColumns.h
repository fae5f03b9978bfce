#pragma once
// "Select Report Columns": which of the 68 report columns the inspection
// list shows and in which order. Available columns stand sorted by caption
// on the left, the chosen ones in their order on the right; OK replaces the
// selection, Cancel leaves it.

#include "base/DWordArray.h"
#include "ui/Dialog.h"

class wxListBox;

class CSelectReportColumns : public CDialog
{
public:
    static constexpr int IDC_AVAILABLE = 1175;
    static constexpr int IDC_SELECTED = 1176;
    static constexpr int IDC_ADD_ALL = 1177;
    static constexpr int IDC_ADD = 1178;
    static constexpr int IDC_REMOVE_ALL = 1179;
    static constexpr int IDC_REMOVE = 1180;
    static constexpr int IDC_MOVE_UP = 1181;
    static constexpr int IDC_MOVE_DOWN = 1182;

    CSelectReportColumns(wxWindow* parent, CDWordArray& selected, bool provincePostal);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The buttons' actions by control id.
    void OnButton(int id);

    wxListBox* GetAvailable() const { return m_pAvailable; }
    wxListBox* GetSelected() const { return m_pSelected; }

private:
    void AddAvailable(DWORD index);
    void AppendSelected(DWORD index, int position = -1);
    static DWORD IndexOf(wxListBox* list, int item);

    CDWordArray& m_selected;
    bool m_bProvincePostal;
    wxListBox* m_pAvailable = nullptr;
    wxListBox* m_pSelected = nullptr;
};
