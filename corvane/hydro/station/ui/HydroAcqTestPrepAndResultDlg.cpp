/*
 * Runs the hydrostatic test of several jackets at once, one grid column per jacket. Typing a
 * serial number into a column goes through LoadCylinder, which fills the column from the database;
 * the first cylinder loaded fixes the target pressure that the whole batch shares. Start Test
 * hands the loaded jackets and the test settings to m_runTest. JudgeJackets then turns the
 * returned readings into a code and a remark per column and decides whether a retest or a save is
 * offered. Save Results writes each loaded jacket with its pressure samples through
 * CHydroJacketSaver and clears the dialog for the next batch; m_jackets, m_refused and the grid's
 * columns share one index per jacket.
 */
#include "hydro/station/ui/HydroAcqTestPrepAndResultDlg.h"

#include "base/MessageBox.h"
#include "grid/ui/GridWindow.h"
#include "hydro/records/HydroAcqSingleData.h"
#include "hydro/records/HydroAcqSingleDataNode.h"
#include "hydro/station/HydroCylinderLoader.h"
#include "hydro/station/HydroJacketSaver.h"
#include "ui/WxText.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace
{
// Spacing in device-independent pixels, scaled with FromDIP wherever it is used; kGridHeight is
// the height of the grid's placeholder.
constexpr int kMargin = 8;
constexpr int kGridHeight = 440;

// Formats a reading for the grid with two decimals, so 3000.456 is shown as "3000.46".
CString Number(double value)
{
    CString text;
    text.Format("%.2f", value);
    return text;
}
} // namespace

// The per-jacket vectors are sized from the grid's own jacket count after the grid is built from
// jacketCount, so their indices match its columns.
CHydroAcqTestPrepAndResultDlg::CHydroAcqTestPrepAndResultDlg(wxWindow* parent,
                                                             CCorvaneDoc& document,
                                                             CDatabaseConnection* connection,
                                                             int jacketCount)
    : CDialog(parent, "Hydro Test", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER), m_document(document),
      m_pConnection(connection), m_grid(jacketCount),
      m_jackets(static_cast<size_t>(m_grid.GetJacketCount())),
      m_refused(static_cast<size_t>(m_grid.GetJacketCount()))
{
    // The grid area sits above the extended-mode check box and a right-aligned button row; the
    // placeholder is 160 plus 150 per jacket wide, so four jackets give 760 DIPs before scaling.
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The grid takes this placeholder's place when the dialog opens.
    auto* placeholder =
        new wxPanel(this, IDC_GRID, wxDefaultPosition,
                    FromDIP(wxSize(160 + 150 * m_grid.GetJacketCount(), kGridHeight)));
    top->Add(placeholder, 1, wxEXPAND | wxALL, FromDIP(kMargin));
    // The label stays empty here because the extended duration it shows is only known when
    // OnInitDialog runs.
    m_extended = new wxCheckBox(this, IDC_EXTENDED_MODE, wxString());
    top->Add(m_extended, 0, wxLEFT | wxRIGHT, FromDIP(kMargin));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_start = new wxButton(this, IDC_START_TEST, "Start Test (F6)");
    m_clear = new wxButton(this, IDC_CLEAR_DATA, "Clear Data (F5)");
    m_save = new wxButton(this, IDC_SAVE_RESULTS, "Save Results (F8)");
    for (wxButton* button : {m_start, m_clear, m_save})
        buttons->Add(button, 0, wxRIGHT, FromDIP(kMargin));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, FromDIP(kMargin));
    SetSizerAndFit(top);
    CentreOnParent();

    // The buttons call their handlers directly; the function keys reach the same handlers through
    // the menu bindings below.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnStartTest(); }, IDC_START_TEST);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearData(); }, IDC_CLEAR_DATA);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveResults(); }, IDC_SAVE_RESULTS);
    // The keys act only while their button is enabled.
    const auto key = [this](wxButton* button, const std::function<void()>& run)
    {
        // The returned handler holds the button and the action by value, because it is used long
        // after this constructor returns.
        return [button, run](wxCommandEvent&)
        {
            if (button->IsEnabled())
                run();
        };
    };
    // The accelerator table below turns F6, F5 and F8 into menu events with the buttons' ids;
    // these bindings catch those events.
    Bind(wxEVT_MENU, key(m_start, [this] { OnStartTest(); }), IDC_START_TEST);
    Bind(wxEVT_MENU, key(m_clear, [this] { OnClearData(); }), IDC_CLEAR_DATA);
    Bind(wxEVT_MENU, key(m_save, [this] { OnSaveResults(); }), IDC_SAVE_RESULTS);
    wxAcceleratorEntry keys[] = {{wxACCEL_NORMAL, WXK_F6, IDC_START_TEST},
                                 {wxACCEL_NORMAL, WXK_F5, IDC_CLEAR_DATA},
                                 {wxACCEL_NORMAL, WXK_F8, IDC_SAVE_RESULTS}};
    SetAcceleratorTable(wxAcceleratorTable(3, keys));
    // Skip lets the sizer lay out the new size first; the grid is stretched afterwards through
    // CallAfter, once its position is final.
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             event.Skip();
             CallAfter([this] { LayoutGrid(); });
         });
    // Serial numbers entered in the grid go to LoadCylinder with their column; its false answer
    // leaves that column refused.
    m_grid.m_loadCylinder = [this](int column, const CString& text)
    { return LoadCylinder(column, text); };
}

CHydroAcqTestPrepAndResultDlg::~CHydroAcqTestPrepAndResultDlg()
{
    // The callback captures this, so it is dropped first and no late call from the grid reaches a
    // dialog that is half torn down.
    m_grid.m_loadCylinder = nullptr;
    // The grid's window refers to the grid, a member that goes before wx
    // would destroy the children: they go first.
    DestroyChildren();
}

BOOL CHydroAcqTestPrepAndResultDlg::OnInitDialog()
{
    // The base runs first, on every show, before the once-only set-up is skipped.
    CDialog::OnInitDialog();
    // Showing the dialog again runs this again; the grid and its jackets
    // are set up once.
    if (m_bInitialised)
        return TRUE;
    m_bInitialised = true;
    // The operator and supervisor names come from the caller before the dialog opens.
    CString caption;
    caption.Format("Hydro Test, Operator: %s, Supervisor: %s",
                   static_cast<const char*>(m_strOperatorName),
                   static_cast<const char*>(m_strSupervisorName));
    SetTitle(ToWx(caption));
    CString extended;
    extended.Format("Extended Perm. Exp. Measurement Mode (%d sec)", m_nExtendedDuration);
    m_extended->SetLabel(ToWx(extended));
    // The minimum size is taken from the new text, because the size computed for the empty label
    // would clip it; Layout then applies it.
    m_extended->SetMinSize(m_extended->GetBestSize());
    Layout();
    // A nonzero m_nExtendedMode ticks the box; OnStartTest reads the box back into it.
    m_extended->SetValue(m_nExtendedMode != 0);
    // The grid takes the R.E.E. setting before it is attached.
    m_grid.m_bREEDisabled = m_bREEDisabled;
    AttachGrid(m_grid, this, IDC_GRID);
    // The grid's window takes the placeholder's place in the layout too:
    // otherwise the next layout (the window manager's size, the user's)
    // moves the check box and the buttons up beneath it.
    if (wxWindow* grid = FindWindow(IDC_GRID))
    {
        // Index 0 places the grid above the check box and buttons; its current size becomes its
        // minimum, so Fit keeps the whole grid visible.
        GetSizer()->Insert(0, grid, 1, wxEXPAND | wxALL, FromDIP(kMargin));
        grid->SetMinSize(grid->GetSize());
        Fit();
        CentreOnParent();
    }
    LayoutGrid();
    // Save stays disabled until a test has judged the jackets.
    m_save->Disable();
    if (wxWindow* grid = FindWindow(IDC_GRID))
        grid->SetFocus();
    return TRUE;
}

bool CHydroAcqTestPrepAndResultDlg::HasUnsavedResults() const
{
    // A save clears the grid and the tested flag; an abort below 90 % of
    // the target judged nothing and allows no save.
    return m_bTested && m_save != nullptr && m_save->IsEnabled();
}

void CHydroAcqTestPrepAndResultDlg::OnCancel()
{
    // Yes saves before closing, No closes and drops the results, and Cancel or a dismissed box
    // keeps the dialog open.
    if (HasUnsavedResults())
    {
        switch (AfxMessageBox(kUnsavedQuestion, MB_YESNOCANCEL | MB_ICONEXCLAMATION))
        {
        case IDYES:
            // A failed save has told why; the results stay for another try.
            if (!OnSaveResults())
                return;
            break;
        case IDNO:
            break;
        default:
            return;
        }
    }
    CDialog::OnCancel();
}

// The width is the client width less the grid's x position: a 900-wide client with the grid at x 8
// gives 892. The height stays as it is, and a width of zero or less is ignored.
void CHydroAcqTestPrepAndResultDlg::LayoutGrid()
{
    // The grid reaches the right edge of the dialog.
    wxWindow* grid = FindWindow(IDC_GRID);
    if (grid == nullptr)
        return;
    const wxPoint position = grid->GetPosition();
    const int width = GetClientSize().GetWidth() - position.x;
    if (width > 0)
        grid->SetSize(width, grid->GetSize().GetHeight());
}

bool CHydroAcqTestPrepAndResultDlg::HasREE(int column)
{
    // An R.E.E. counts as present only when its cell parses to a number above zero, so a blank or
    // zero cell counts as none.
    return CHydroJacketJudge::ParseNumber(m_grid.GetText(column, CHydroJacketGrid::rowREE)) > 0.0;
}

bool CHydroAcqTestPrepAndResultDlg::IsJacketLoaded(int column) const
{
    // A column outside the vector counts as not loaded, so callers may pass any index; a loaded
    // jacket has a nonzero inspection record ID.
    return column >= 0 && column < static_cast<int>(m_jackets.size()) &&
           m_jackets[static_cast<size_t>(column)].m_nInspectionRecordID != 0;
}

void CHydroAcqTestPrepAndResultDlg::ClearColumn(int column)
{
    // Once the last loaded column has been emptied, the target and service pressure go back to
    // zero, so the next cylinder loaded sets a new common target.
    Jacket& jacket = m_jackets[static_cast<size_t>(column)];
    jacket = Jacket();
    m_grid.ClearColumn(column);
    bool any = false;
    for (int j = 0; j < static_cast<int>(m_jackets.size()); ++j)
        any = any || IsJacketLoaded(j);
    if (!any)
    {
        m_dTarget = 0.0;
        m_dServicePressure = 0.0;
    }
}

bool CHydroAcqTestPrepAndResultDlg::LoadCylinder(int column, const CString& serialNumber)
{
    // m_refused keeps, per column, the last serial number turned away, trimmed.
    if (column < 0 || column >= static_cast<int>(m_jackets.size()))
        return false;
    CString serial = serialNumber;
    serial.Trim();
    CString& refused = m_refused[static_cast<size_t>(column)];
    // The same refused serial number, tried again as the focus moves: it
    // stays refused without its message once more.
    if (!serial.IsEmpty() && serial.CompareNoCase(refused) == 0)
        return false;
    refused.Empty();
    // Only the first 32 columns are checked against the mask. With a mask of binary 0101 jackets 1
    // and 3 are in use, so a serial typed into column 1 (jacket 2) is refused.
    if (!serial.IsEmpty() && column < 32 && (m_nJacketEnableMask & (1 << column)) == 0)
    {
        // Its scale is never read: the test would end "successfully" with
        // an expansion of 0 and the code E.
        CString message;
        message.Format(kJacketNotInUseMessage, column + 1);
        AfxMessageBox(message);
        refused = serial;
        return false;
    }
    // The loader receives the current common target, zero while nothing is loaded. Empty text
    // clears the column and counts as accepted; Refused leaves the column as it was;
    // RefusedCleared empties it. Both refusals remember the serial.
    CHydroCylinderLoader loader(m_pConnection, m_targetPressure);
    const CHydroCylinderLoader::Result result = loader.Load(serial, m_dTarget);
    using Outcome = CHydroCylinderLoader::Outcome;
    switch (result.m_outcome)
    {
    case Outcome::Empty:
        ClearColumn(column);
        return true;
    case Outcome::Refused:
        refused = serial;
        return false;
    case Outcome::RefusedCleared:
        ClearColumn(column);
        refused = serial;
        return false;
    case Outcome::Loaded:
        break;
    }
    // Another cylinder in the test may let an earlier refused one in (a
    // common target): it is told again when tried.
    for (CString& earlier : m_refused)
        earlier.Empty();
    // The record IDs and load data are kept for OnSaveResults, which hands them to the saver.
    Jacket& jacket = m_jackets[static_cast<size_t>(column)];
    jacket.m_nInspectionRecordID = result.m_nInspectionRecordID;
    jacket.m_nHydroRecordID = result.m_nHydroRecordID;
    jacket.m_nDataFileID = result.m_nDataFileID;
    jacket.m_load = result.m_load;
    // Only the first cylinder of a batch sets the target and service pressure; later cylinders
    // keep them.
    if (m_dTarget == 0.0)
    {
        m_dTarget = result.m_nTargetPressure;
        m_dServicePressure = result.m_dServicePressure;
    }
    // The plus and star rows keep what the operator typed; every other row up to kRowCount is
    // overwritten from the loader.
    for (int row = 0; row < CHydroCylinderLoader::kRowCount; ++row)
        if (row != CHydroJacketGrid::rowPlus && row != CHydroJacketGrid::rowStar)
            m_grid.SetText(column, row, result.m_rows[static_cast<size_t>(row)]);
    return true;
}

void CHydroAcqTestPrepAndResultDlg::OnStartTest()
{
    // The check box is read into the mode at each start, so a change made after opening counts for
    // this test.
    m_nExtendedMode = m_extended->GetValue() ? 1 : 0;
    TestRequest request;
    bool any = false;
    for (int j = 0; j < static_cast<int>(m_jackets.size()); ++j)
    {
        // m_loaded holds 1 or 0 per jacket, in column order.
        request.m_loaded.push_back(IsJacketLoaded(j) ? 1 : 0);
        any = any || IsJacketLoaded(j);
    }
    if (!any)
    {
        AfxMessageBox(kLoadFirstMessage);
        return;
    }
    if (!m_runTest)
    {
        AfxMessageBox(kNoTestWindowMessage);
        return;
    }
    request.m_dTargetPressure = m_dTarget;
    request.m_dDurationSeconds = m_dDurationSeconds;
    request.m_nExtendedMode = m_nExtendedMode;
    request.m_nExtendedDuration = m_nExtendedDuration;
    request.m_dRejectLimit = m_dRejectLimit;
    // The outcome is kept so that OnSaveResults can store its samples with each jacket.
    m_lastTest = m_runTest(request);

    bool repeat = false;
    bool save = false;
    JudgeJackets(m_lastTest, repeat, save);
    m_bTested = true;
    m_grid.m_bTested = true;
    // With a repeat offered, Start becomes RETEST and Clear is enabled, while Save depends on the
    // judgment. Otherwise only Save remains, so the judged results are either saved or dropped on
    // closing.
    if (repeat)
    {
        m_start->Enable();
        m_start->SetLabel("RETEST (F6)");
        m_save->Enable(save);
        m_clear->Enable();
    }
    else
    {
        m_start->Disable();
        m_clear->Disable();
        m_save->Enable();
    }
}

void CHydroAcqTestPrepAndResultDlg::JudgeJackets(const TestOutcome& outcome, bool& repeat,
                                                 bool& save)
{
    // The highest pressure reached is compared with the batch target as a percentage.
    const double percent = CHydroJacketJudge::PercentOfTarget(outcome.m_dMaxPressure, m_dTarget);
    // A test counts as completed only when its window closed with IDOK in the completed state. An
    // incomplete test that still reached the repeat threshold is judged as stopped for every
    // jacket.
    const bool completed = outcome.m_nDialogResult == IDOK && outcome.m_nState == kStateCompleted;
    // Below the threshold no column is touched: a retest is offered and a save is refused.
    if (!completed && percent < CHydroJacketJudge::kRepeatBelowPercent)
    {
        repeat = true;
        save = false;
        return;
    }
    repeat = false;
    save = true;
    for (int j = 0; j < static_cast<int>(m_jackets.size()); ++j)
    {
        if (!IsJacketLoaded(j))
            continue;
        // The column's existing remarks go into the verdict, which builds its remark on them.
        const CString earlier = m_grid.GetText(j, CHydroJacketGrid::rowRemarks);
        CHydroJacketJudge::Reading reading;
        // A jacket without a reading in the outcome is judged with a default Reading.
        if (j < static_cast<int>(outcome.m_readings.size()))
            reading = outcome.m_readings[static_cast<size_t>(j)];
        CHydroJacketJudge::Verdict verdict;
        if (!completed)
        {
            // The window's stop reason (a device failure names itself)
            // reaches the remarks; a cancelled window is "Test Aborted".
            const CString reason =
                outcome.m_nDialogResult != IDOK || outcome.m_strStopReason.IsEmpty()
                    ? CString("Test Aborted")
                    : outcome.m_strStopReason;
            verdict = CHydroJacketJudge::Stopped(j + 1, reason, earlier);
        }
        else
        {
            verdict =
                CHydroJacketJudge::Judge(j + 1, reading, m_dRejectLimit,
                                         m_grid.GetText(j, CHydroJacketGrid::rowREE), earlier);
            // A pass without an R.E.E. passed no elastic check: its remarks,
            // stored and printed with the test, say so.
            if (verdict.m_strCode == "A" && !m_bREEDisabled && !HasREE(j))
                verdict.m_strRemark = CHydroJacketJudge::JacketRemark(j + 1, kNoREERemark, earlier);
        }
        // A retest is offered when at least one loaded jacket's verdict allows it.
        repeat = repeat || verdict.m_bRepeatAllowed;
        ShowVerdict(j, verdict, reading);
    }
}

void CHydroAcqTestPrepAndResultDlg::ShowVerdict(int column, const CHydroJacketJudge::Verdict& v,
                                                const CHydroJacketJudge::Reading& reading)
{
    using G = CHydroJacketGrid;
    // Numbers are written only when the verdict shows them, so otherwise the column keeps its
    // earlier numbers. The colour changes only for a red or green verdict.
    if (v.m_bNumbersShown)
    {
        m_grid.SetText(column, G::rowTestPressure, Number(reading.m_dTestPressure));
        m_grid.SetText(column, G::rowTotalExpansion, Number(reading.m_dTotalExpansion));
        m_grid.SetText(column, G::rowPermanentExpansion, Number(reading.m_dPermanentExpansion));
        m_grid.SetText(column, G::rowElasticExpansion, Number(v.m_dElasticExpansion));
        m_grid.SetText(column, G::rowPercentPermanent, v.m_strPercentPermanent);
    }
    m_grid.SetText(column, G::rowResult, v.m_strCode);
    m_grid.SetText(column, G::rowRemarks, v.m_strRemark);
    if (v.IsRed())
        m_grid.SetResultColor(column, G::kFailedColor);
    else if (v.IsGreen())
        m_grid.SetResultColor(column, G::kPassedColor);
}

// Everything returns to the state before loading: the buttons, every column, the refusals, the
// target and the stored test.
void CHydroAcqTestPrepAndResultDlg::OnClearData()
{
    m_start->Enable();
    m_clear->Enable();
    m_save->Disable();
    m_start->SetLabel("Start Test (F6)");
    for (int j = 0; j < static_cast<int>(m_jackets.size()); ++j)
        ClearColumn(j);
    for (CString& refused : m_refused)
        refused.Empty();
    m_bTested = false;
    m_grid.m_bTested = false;
    m_dTarget = 0.0;
    m_dServicePressure = 0.0;
    m_lastTest = TestOutcome();
    // The focus goes to the first cell, ready for the next batch's first serial number.
    m_grid.GotoCell(0, 0);
    if (wxWindow* grid = FindWindow(IDC_GRID))
        grid->SetFocus();
}

bool CHydroAcqTestPrepAndResultDlg::OnSaveResults()
{
    using G = CHydroJacketGrid;
    // A save is refused while any loaded jacket has no result code; empty columns are not checked.
    for (int j = 0; j < static_cast<int>(m_jackets.size()); ++j)
    {
        CString code = m_grid.GetText(j, G::rowResult);
        code.Trim();
        if (IsJacketLoaded(j) && code.IsEmpty())
        {
            AfxMessageBox(kCodesMissingMessage);
            return false;
        }
    }
    CHydroJacketSaver::Test test;
    test.m_strOperatorName = m_strOperatorName;
    test.m_nOperatorID = m_nOperatorID;
    test.m_strSupervisorName = m_strSupervisorName;
    test.m_nSupervisorID = m_nSupervisorID;
    test.m_dDurationSeconds = m_dDurationSeconds;
    test.m_dTargetPressure = m_dTarget;
    test.m_dRejectLimit = m_dRejectLimit;
    test.m_Now = COleDateTime::GetCurrentTime();
    // Without a database there is nothing to save into (and no connection
    // to hand the saver).
    if (m_pConnection == nullptr)
    {
        AfxMessageBox(CHydroJacketSaver::kNoDatabaseMessage);
        return false;
    }
    // When the document has unsaved changes and the answer declines the save, the results stay in
    // the grid.
    if (!HydroSaveModified::Ask(m_saveModified, m_document))
        return false;
    CHydroJacketSaver saver(m_document, *m_pConnection);
    bool all = true;
    for (int j = 0; j < static_cast<int>(m_jackets.size()); ++j)
    {
        if (!IsJacketLoaded(j))
            continue;
        Jacket& slot = m_jackets[static_cast<size_t>(j)];
        CHydroJacketSaver::Jacket jacket;
        jacket.m_nJacket = j + 1;
        jacket.m_nInspectionRecordID = slot.m_nInspectionRecordID;
        jacket.m_nHydroRecordID = slot.m_nHydroRecordID;
        jacket.m_nDataFileID = slot.m_nDataFileID;
        jacket.m_bRetest = slot.m_load.m_bRetest != 0;
        jacket.m_PreviousTestDate = slot.m_load.m_PreviousTestDate;
        jacket.m_nDataEntryByID = slot.m_load.m_nDataEntryByID;
        jacket.m_nVisualInspectionByID = slot.m_load.m_nVisualInspectionByID;
        jacket.m_strTestPressure = m_grid.GetText(j, G::rowTestPressure);
        jacket.m_strTotalExpansion = m_grid.GetText(j, G::rowTotalExpansion);
        jacket.m_strPermanentExpansion = m_grid.GetText(j, G::rowPermanentExpansion);
        jacket.m_strREE = m_grid.GetText(j, G::rowREE);
        jacket.m_strPlus = m_grid.GetText(j, G::rowPlus);
        jacket.m_strStar = m_grid.GetText(j, G::rowStar);
        jacket.m_strCode = m_grid.GetText(j, G::rowResult);
        jacket.m_strRemarks = m_grid.GetText(j, G::rowRemarks);
        // Each sample carries the shared time and pressure together with this jacket's own
        // expansion and stability.
        CHydroAcqSingleData samples;
        for (const CHydroJacketSample& sample : m_lastTest.m_samples)
            samples.Add(std::make_unique<CHydroAcqSingleDataNode>(
                sample.GetTime(), sample.GetPressure(), sample.GetExpansion(j),
                sample.GetStability(j)));
        // Every jacket is tried, even after one failed.
        if (!saver.Save(test, jacket, samples))
        {
            all = false;
            continue;
        }
        // A stored retest now refers to its new rows: saving again after
        // another jacket's failure updates them.
        slot.m_nInspectionRecordID = jacket.m_nInspectionRecordID;
        slot.m_nHydroRecordID = jacket.m_nHydroRecordID;
        slot.m_nDataFileID = jacket.m_nDataFileID;
        slot.m_load.m_bRetest = jacket.m_bRetest ? 1 : 0;
    }
    // When any jacket failed, the grid and the updated IDs remain so that Save can be pressed
    // again; only a full success confirms and clears.
    if (!all)
        return false;
    if (m_showSaved)
        m_showSaved();
    else
        AfxMessageBox(kSavedMessage, MB_ICONINFORMATION);
    OnClearData();
    return true;
}
