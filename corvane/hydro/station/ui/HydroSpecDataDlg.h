#pragma once
// "Specification/Special Permit Data": the target-pressure ratios of the
// specifications in a grid, with buttons to add, edit and delete one.

#include "hydro/station/HydroSpecDataGrid.h"
#include "ui/Dialog.h"

#include <functional>

class CDatabaseConnection;
class CHydroSpecDataEntry;

class CHydroSpecDataDlg : public CDialog
{
public:
    static constexpr int IDD = 245;
    static constexpr int IDC_GRID = 1275;
    static constexpr int IDC_ADD = 1276;
    static constexpr int IDC_EDIT = 1278;
    static constexpr int IDC_DELETE = 1279;

    CHydroSpecDataDlg(wxWindow* parent, CDatabaseConnection* connection);
    ~CHydroSpecDataDlg() override;

    BOOL OnInitDialog() override;
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void Refill();

    CHydroSpecDataGrid& GetGrid() { return m_grid; }
    // Runs the entry dialog (tests fill it in instead of a person).
    std::function<INT_PTR(CHydroSpecDataEntry&)> m_runEntry;

private:
    INT_PTR RunEntry(CHydroSpecDataEntry& entry);

    CDatabaseConnection* m_pConnection;
    CHydroSpecDataGrid m_grid;
};
