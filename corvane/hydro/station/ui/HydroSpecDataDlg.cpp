/*
 * Shows the stored target-pressure ratios in a grid that replaces a placeholder panel, and runs
 * the add, edit and delete commands on its selected row. Each command reads the selected row's
 * columns: 0 is the specification name, 1 the numerator, 2 the denominator, 3 the record ID and 4
 * the specification ID. It then writes through CHydroSpecData and refills the grid from the
 * database. The entry dialog runs through m_runEntry when that is set, otherwise modally, so tests
 * can answer it.
 */
#include "hydro/station/ui/HydroSpecDataDlg.h"

#include "base/MessageBox.h"
#include "database/core/DatabaseConnection.h"
#include "grid/ui/GridWindow.h"
#include "hydro/station/HydroSpecData.h"
#include "hydro/station/ui/HydroSpecDataEntry.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <cstdlib>

namespace
{
// The specifications the entry's combo offers, each paired with its ID, read from the connection
// afresh for every add or edit.
std::vector<CHydroSpecDataEntry::Choice> Choices(CDatabaseConnection* connection)
{
    std::vector<CHydroSpecDataEntry::Choice> choices;
    for (const auto& spec : CHydroSpecData::LoadSpecifications(connection))
        choices.push_back({spec.m_strName, spec.m_nID});
    return choices;
}
} // namespace

CHydroSpecDataDlg::CHydroSpecDataDlg(wxWindow* parent, CDatabaseConnection* connection)
    : CDialog(parent, "Specification/Special Permit Data",
              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pConnection(connection)
{
    // The placeholder panel carries IDC_GRID, so OnInitDialog can find it there and attach the
    // grid in its place.
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxPanel(this, IDC_GRID, wxDefaultPosition, FromDIP(wxSize(520, 300))), 1,
             wxEXPAND | wxALL, FromDIP(8));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // Each command's button is bound to its member by ID through a pointer to member. The Close
    // button uses wxID_CANCEL, so it ends the dialog as Cancel does.
    const struct
    {
        int id;
        const char* text;
        void (CHydroSpecDataDlg::*run)();
    } commands[] = {{IDC_ADD, "Add New Record", &CHydroSpecDataDlg::OnAdd},
                    {IDC_EDIT, "Edit Selected Record", &CHydroSpecDataDlg::OnEdit},
                    {IDC_DELETE, "Delete Selected Record", &CHydroSpecDataDlg::OnDelete}};
    for (const auto& command : commands)
    {
        buttons->Add(new wxButton(this, command.id, command.text), 0, wxEXPAND | wxBOTTOM,
                     FromDIP(6));
        Bind(
            wxEVT_BUTTON, [this, run = command.run](wxCommandEvent&) { (this->*run)(); },
            command.id);
    }
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxEXPAND);
    top->Add(buttons, 0, wxALL, FromDIP(8));
    SetSizerAndFit(top);
    CentreOnParent();
}

CHydroSpecDataDlg::~CHydroSpecDataDlg()
{
    // The grid's window refers to the grid, a member that goes before wx
    // would destroy the children: they go first.
    DestroyChildren();
}

BOOL CHydroSpecDataDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Showing the dialog again runs this again; the grid is attached once.
    if (dynamic_cast<CGridWindow*>(FindWindow(IDC_GRID)) == nullptr)
    {
        AttachGrid(m_grid, this, IDC_GRID);
        // The grid's window takes the placeholder's place in the layout
        // too, or the next layout puts the buttons beneath it.
        if (wxWindow* grid = FindWindow(IDC_GRID))
        {
            GetSizer()->Insert(0, grid, 1, wxEXPAND | wxALL, FromDIP(8));
            // Fixing the grid's current size as its minimum keeps a resize of the dialog from
            // shrinking the grid below it.
            grid->SetMinSize(grid->GetSize());
            Layout();
        }
    }
    Refill();
    return TRUE;
}

void CHydroSpecDataDlg::Refill()
{
    // The busy cursor lasts for the database read that refills the grid.
    wxBusyCursor wait;
    m_grid.Fill(m_pConnection);
}

INT_PTR CHydroSpecDataDlg::RunEntry(CHydroSpecDataEntry& entry)
{
    return m_runEntry ? m_runEntry(entry) : entry.DoModal();
}

void CHydroSpecDataDlg::OnAdd()
{
    CHydroSpecDataEntry entry(this, Choices(m_pConnection));
    // Any answer but IDOK drops the entry without a write.
    if (RunEntry(entry) != IDOK)
        return;
    // The grid is refilled only when Add reports Added; any other result leaves it as it was
    // shown.
    if (CHydroSpecData::Add(m_pConnection, entry.m_nSpecID, entry.m_strSpecification,
                            entry.m_nNumerator,
                            entry.m_nDenominator) == CHydroSpecData::AddResult::Added)
        Refill();
}

void CHydroSpecDataDlg::OnEdit()
{
    // Column 3 holds the record's ID; an empty text means no row is selected, and the command does
    // nothing.
    const CString idText = m_grid.GetSelectedText(3);
    if (idText.IsEmpty())
        return;
    CHydroSpecDataEntry entry(this, Choices(m_pConnection));
    entry.m_strSpecification = m_grid.GetSelectedText(0);
    entry.m_nSpecID = std::atoi(m_grid.GetSelectedText(4));
    entry.m_nNumerator = std::atoi(m_grid.GetSelectedText(1));
    entry.m_nDenominator = std::atoi(m_grid.GetSelectedText(2));
    // A zero disables the combo, so an edit keeps the specification; only the numerator and
    // denominator are written back, keyed by the record ID.
    entry.m_nComboEnabled = 0;
    if (RunEntry(entry) != IDOK)
        return;
    CHydroSpecData::Update(m_pConnection, std::atoi(idText), entry.m_nNumerator,
                           entry.m_nDenominator);
    Refill();
}

void CHydroSpecDataDlg::OnDelete()
{
    const CString idText = m_grid.GetSelectedText(3);
    // Without a selection or an open connection, nothing is asked and nothing is deleted.
    if (idText.IsEmpty() || m_pConnection == nullptr || !m_pConnection->IsOpen())
        return;
    const CString question = "Are you sure that you want to delete data for "
                             "Specification/Special Permit '" +
                             m_grid.GetSelectedText(0) + "'?";
    if (AfxMessageBox(question, MB_YESNO) != IDYES)
        return;
    // The record is deleted by the ID in column 3, while the question named the specification in
    // column 0.
    CHydroSpecData::Delete(m_pConnection, std::atoi(idText));
    Refill();
}
