#pragma once
// Asks the inspector for the model of a cylinder whose alloy turns on it:
// a list of the models whose alloy changed (each with its transition date)
// and "Other" for every model that was always 6061. The question must be
// answered: Cancel and Escape only repeat the request to choose.

#include "signal/CylinderRules.h"
#include "base/MapStringToPtr.h"
#include "base/String.h"
#include "ui/Dialog.h"

class wxChoice;
class wxStaticText;

class CLuxferModelSelectionDlg : public CDialog
{
public:
    static constexpr int IDC_EXPLANATION = 1283;
    static constexpr int IDC_TRANSITION = 1284;
    static constexpr int IDC_MODEL = 1285;
    static constexpr const char* kOther = "Other";
    static constexpr const char* kChooseMessage =
        "Please choose the cylinder model from the list and click OK, if the cylinder model "
        "does not appear on the list please choose Other.";

    // `table` maps model codes to their transition dates (COleDateTime*);
    // it is not owned and must outlive the dialog.
    CLuxferModelSelectionDlg(wxWindow* parent, const CMapStringToPtr& table);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The chosen model after OK ("Other" for a model not in the table).
    CString m_strModel;

    wxChoice* GetModelList() const { return m_pModels; }
    CString GetTransitionText() const;

    // The question of the cylinder rules: shows the dialog, over the main
    // window when it is shown, on its own while it is hidden (the program
    // runs for an automation client and a person works at the machine).
    static CylinderRules::ModelAnswer AskForModel(const CMapStringToPtr& table, CString& model);
    // Makes AskForModel the question of the cylinder rules.
    static void InstallAsModelSelectionHandler();

private:
    void OnModelChanged(wxCommandEvent& event);
    void ShowTransition();

    const CMapStringToPtr& m_table;
    wxChoice* m_pModels = nullptr;
    wxStaticText* m_pTransition = nullptr;
};
