#pragma once
// "Merge Database Items": the rows to fold together on the left, the one to
// keep on the right. "Merge" moves every reference to the kept row in one
// transaction and hides the others; a database error is shown and the
// dialog stays open with nothing changed.

#include "editors/MergeDatabaseItems.h"
#include "ui/Dialog.h"

class wxListBox;

class CMergeDatabaseItemsDlg : public CDialog
{
public:
    static constexpr int IDC_SOURCE_LIST = 1256;
    static constexpr int IDC_TARGET_LIST = 1257;
    static constexpr int IDC_INSTRUCTIONS = 1101;

    CMergeDatabaseItemsDlg(wxWindow* parent, CDatabaseConnection* connection, int kind);

    BOOL OnInitDialog() override;
    void OnOK() override;

    wxListBox* GetSourceList() const { return m_sourceList; }
    wxListBox* GetTargetList() const { return m_targetList; }

private:
    void Fill(wxListBox* list, const std::vector<MergeDatabaseItems::Item>& items);
    static int IDOf(wxListBox* list, int index);

    MergeDatabaseItems m_merge;
    wxListBox* m_sourceList = nullptr;
    wxListBox* m_targetList = nullptr;
};
