#pragma once
// "Inspector Name Entry": who performs a step, and for a hydro test who
// supervises it, each chosen from the list of active inspectors. Both
// names are required; each comes back with the inspector's identifier, the
// inspector being added again when it was deleted while the list was open.

#include "base/String.h"
#include "ui/Dialog.h"

class CDatabaseConnection;
class wxComboBox;
class wxStaticBox;

class CSelectInspectorDlg : public CDialog
{
public:
    static constexpr int IDC_INSPECTOR = 1170;
    static constexpr int IDC_SUPERVISOR = 1171;
    static constexpr int IDC_INSPECTOR_GROUP = 1242;
    static constexpr int IDC_SUPERVISOR_GROUP = 1243;

    CSelectInspectorDlg(wxWindow* parent, CDatabaseConnection* connection);

    bool m_bSupervisor = false;
    CString m_strInspectorName;
    int m_nInspectorID = 0;
    CString m_strSupervisorName;
    int m_nSupervisorID = 0;
    CString m_strInspectorPrompt;
    CString m_strSupervisorPrompt;

    BOOL OnInitDialog() override;
    void OnOK() override;

    wxComboBox* GetInspectorCombo() const { return m_inspector; }
    wxComboBox* GetSupervisorCombo() const { return m_supervisor; }

private:
    CDatabaseConnection* m_pConnection;
    wxComboBox* m_inspector = nullptr;
    wxComboBox* m_supervisor = nullptr;
    wxStaticBox* m_inspectorGroup = nullptr;
    wxStaticBox* m_supervisorGroup = nullptr;
};
