/*
 * Runs the probe calibration a chosen number of times on a worker thread and shows statistics of
 * each run's frequency and baseline. OnOK reads the count through DoDataExchange, stops the
 * document's acquisition and starts RunTests on m_worker with a private copy of the document's
 * sweep. RunTests posts each finished sweep back to the window thread through m_target
 * (TakeSweep). It then posts one closing callback that either shows the statistics (Finish) or
 * keeps the partial text for Save Results. The atomic flags m_running, m_stop and m_closing are
 * shared by both threads, and the worker checks m_stop before each repetition.
 */
#include "instruments/ui/FrequencySweepTestDlg.h"

#include "base/MessageBox.h"
#include "document/CorvaneDoc.h"
#include "instruments/CorvaneLink.h"
#include "signal/FrequencySweepData.h"
#include "ui/DataExchange.h"
#include "ui/WxText.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Makes a read-only result box. Extra style bits are combined with wxTE_READONLY, as the multiline
// result box needs.
wxTextCtrl* ReadOnly(wxWindow* parent, int id, const wxSize& size = wxSize(110, -1), long style = 0)
{
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, size,
                          style | wxTE_READONLY);
}
} // namespace

CFrequencySweepTestDlg::Statistics
CFrequencySweepTestDlg::Compute(const std::vector<double>& values)
{
    Statistics statistics;
    // An empty list leaves average, deviation and variation all 0.
    if (values.empty())
        return statistics;
    double sum = 0.0;
    for (double value : values)
        sum += value;
    statistics.average = sum / static_cast<double>(values.size());
    // With one value the average is that value, and -1 marks deviation and variation as undefined.
    if (values.size() < 2)
    {
        statistics.deviation = -1.0;
        statistics.variation = -1.0;
        return statistics;
    }
    double squares = 0.0;
    for (double value : values)
        squares += (value - statistics.average) * (value - statistics.average);
    // Divides by n - 1 (sample deviation). For {2, 4}: average 3, squares 1 + 1 = 2, deviation
    // sqrt(2 / 1) ≈ 1.414, variation 1.414 / 3 * 100 ≈ 47.1.
    statistics.deviation = std::sqrt(squares / static_cast<double>(values.size() - 1));
    // A zero average would divide by zero, so the variation is set to -1 instead.
    statistics.variation =
        statistics.average == 0.0 ? -1.0 : statistics.deviation / statistics.average * 100.0;
    return statistics;
}

CFrequencySweepTestDlg::CFrequencySweepTestDlg(wxWindow* parent, CCorvaneDoc& document,
                                               CCorvaneLink& link)
    : CDialog(parent, "Frequency Sweep Test", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_document(document), m_link(link), m_target(this)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* repetitions = new wxBoxSizer(wxHORIZONTAL);
    repetitions->Add(new wxStaticText(this, wxID_ANY, "Number of repeatitions"), 0,
                     wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    repetitions->Add(
        new wxTextCtrl(this, kIdRepetitions, wxEmptyString, wxDefaultPosition, wxSize(80, -1)));
    top->Add(repetitions, 0, wxALL, 8);

    // Four columns: a row label, then average, deviation and variation. The first row starts with
    // an empty spacer above the row labels.
    auto* grid = new wxFlexGridSizer(4, 6, 8);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Average"));
    grid->Add(new wxStaticText(this, wxID_ANY, "Std. Deviation"));
    grid->Add(new wxStaticText(this, wxID_ANY, "Coef. of Variation (%)"));
    grid->Add(new wxStaticText(this, wxID_ANY, "Frequency (Hz)"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(ReadOnly(this, kIdFrequencyAverage));
    grid->Add(ReadOnly(this, kIdFrequencyDeviation));
    grid->Add(ReadOnly(this, kIdFrequencyVariation));
    grid->Add(new wxStaticText(this, wxID_ANY, "Baseline"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(ReadOnly(this, kIdBaselineAverage));
    grid->Add(ReadOnly(this, kIdBaselineDeviation));
    grid->Add(ReadOnly(this, kIdBaselineVariation));
    top->Add(grid, 0, wxLEFT | wxRIGHT, 8);
    top->Add(ReadOnly(this, kIdResult, wxSize(480, 200), wxTE_MULTILINE), 1, wxALL | wxEXPAND, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "Test"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, kIdSaveResults, "Save Results"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);
    // Test and Close carry wxID_OK and wxID_CANCEL, so only Save Results is bound here.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveResults(); }, kIdSaveResults);
}

CFrequencySweepTestDlg::~CFrequencySweepTestDlg()
{
    // Order matters. m_stop ends the loop at the next repetition. m_target is detached before the
    // join because the worker's posted callbacks use this window. Join then waits for the worker
    // to return.
    m_stop = true;
    m_target.Detach();
    Join();
}

void CFrequencySweepTestDlg::Join()
{
    // joinable is false when no run has been started or the last one was already joined.
    if (m_worker.joinable())
        m_worker.join();
}

void CFrequencySweepTestDlg::DoDataExchange(CDataExchange* pDX)
{
    // Works both ways: when saving it reads the count from the edit, and when loading it writes
    // m_nRepetitions back to the edit.
    DDX_Text(pDX, kIdRepetitions, m_nRepetitions);
    // A number outside the range is told, and the test goes on with it: too
    // few repetitions are refused when the test starts, more than the range
    // are run (closing the window stops them).
    if (pDX->m_bSaveAndValidate && (m_nRepetitions < 1 || m_nRepetitions > kMaxRepetitions))
    {
        CString highest;
        highest.Format("%d", kMaxRepetitions);
        AfxMessageBox(AfxFormatString2(kParseIntRangeMessage, "1", highest));
    }
    // The results are shown only; nothing is taken back from them.
    if (pDX->m_bSaveAndValidate)
        return;
    // Only when loading: the six statistics and the result text go out to their read-only boxes.
    DDX_Text(pDX, kIdFrequencyAverage, m_frequency.average);
    DDX_Text(pDX, kIdFrequencyDeviation, m_frequency.deviation);
    DDX_Text(pDX, kIdFrequencyVariation, m_frequency.variation);
    DDX_Text(pDX, kIdBaselineAverage, m_baseline.average);
    DDX_Text(pDX, kIdBaselineDeviation, m_baseline.deviation);
    DDX_Text(pDX, kIdBaselineVariation, m_baseline.variation);
    DDX_Text(pDX, kIdResult, m_strResult);
}

void CFrequencySweepTestDlg::OnOK()
{
    // A second Test during a run is ignored, which also keeps m_worker from being reassigned while
    // it runs.
    if (m_running.load())
        return;
    // UpdateData(TRUE) reads the count through DoDataExchange, and a false return stops here.
    if (!UpdateData(TRUE))
        return;
    // The document's data stream has to stop before the link is used for the sweeps; if it cannot,
    // nothing runs.
    if (!m_document.StopAcquisition())
    {
        AfxMessageBox("Unable to stop data stream.");
        return;
    }
    // Counts above kMaxRepetitions got only a warning in DoDataExchange and do run. Counts below 1
    // are refused here.
    if (m_nRepetitions < 1)
    {
        AfxMessageBox("The number of repetitions must be at least 1.");
        return;
    }
    // The previous run's thread has ended (m_running is false) but may not be joined yet.
    // Assigning to a joinable std::thread would call std::terminate.
    Join();
    m_running = true;
    // Cleared before the thread starts, since the worker checks m_stop at each repetition.
    m_stop = false;
    FindWindow(wxID_OK)->Enable(false);
    // The worker sweeps into this private copy. The document's sweep is written only on the window
    // thread, in TakeSweep.
    auto sweep = std::make_shared<CFrequencySweepData>();
    sweep->Copy(m_document.m_FrequencySweepData);
    // The count is captured by value, so later edits to m_nRepetitions do not change the run.
    m_worker =
        std::thread([this, repetitions = m_nRepetitions, sweep] { RunTests(repetitions, sweep); });
}

void CFrequencySweepTestDlg::TakeSweep(const CFrequencySweepData& sweep)
{
    // Runs on the window thread, posted from RunTests after each calibration.
    m_document.m_FrequencySweepData.Copy(sweep);
}

void CFrequencySweepTestDlg::RunTests(int repetitions, std::shared_ptr<CFrequencySweepData> sweep)
{
    std::vector<double> frequencies;
    std::vector<double> baselines;
    // Two forms of the same lines: result ends lines with CR LF for the multiline box, and
    // exported uses LF, which SaveResults turns into CR LF.
    CString result = CString(kHeader) + "\r\n";
    CString exported = CString(kHeader) + "\n";
    bool completed = true;
    // m_stop is checked only between repetitions, so a stop takes effect after the current
    // repetition ends.
    for (int i = 0; i < repetitions && !m_stop.load(); ++i)
    {
        DWORD onTime = 0;
        // Each repetition reads the unit's on time, runs the calibration sweep, then averages
        // kBaselineReadings probe readings. Any failure ends the whole run as not completed.
        if (!m_link.SendOCommand(onTime))
        {
            AfxMessageBox("Unable to get unit on time.");
            completed = false;
            break;
        }
        if (!m_link.CalibrateProbe(*sweep))
        {
            AfxMessageBox("Unable to run calibration sweep.");
            completed = false;
            break;
        }
        auto done = std::make_shared<CFrequencySweepData>();
        // A fresh copy is posted because the worker sweeps into its own sweep again on the next
        // repetition, while the window thread may still be reading the copy.
        done->Copy(*sweep);
        m_target.Post([this, done] { TakeSweep(*done); });
        const double frequency = m_link.GetLastValue();
        double sum = 0.0;
        bool read = true;
        for (int reading = 0; reading < kBaselineReadings && read; ++reading)
        {
            DWORD values[4] = {};
            read = m_link.ReadProbeValues(values);
            sum += values[0];
        }
        if (!read)
        {
            AfxMessageBox("Unable to get the baseline value.");
            completed = false;
            break;
        }
        // Only the first of the four values of each reading counts: eight readings summing to 8000
        // give a baseline of 1000.0.
        const double baseline = sum / kBaselineReadings;
        frequencies.push_back(frequency);
        baselines.push_back(baseline);
        CString line;
        // The row holds the repetition index from 0, the on time, the frequency divided by 1000 to
        // three places (125000 becomes 125.000) and the baseline to one place.
        line.Format("%d,%d,%.3f,%.1f", i, static_cast<int>(onTime), frequency / 1000.0, baseline);
        result += line + "\r\n";
        exported += line + "\n";
    }
    // A stop request marks the run as not completed, even if the last repetition finished.
    if (m_stop.load())
        completed = false;
    // Everything the window thread needs is captured by value, as the worker's locals end when
    // RunTests returns.
    m_target.Post(
        [this, completed, frequencies, baselines, result, exported]
        {
            m_running = false;
            // OnCancel came during the run. The worker is finishing, so Join returns once RunTests
            // has returned, and then the window closes.
            if (m_closing.load())
            {
                Join();
                CDialog::OnCancel();
                return;
            }
            // Test is re-enabled only here, after the run has ended.
            FindWindow(wxID_OK)->Enable(true);
            if (completed)
            {
                Finish(frequencies, baselines, result, exported);
                return;
            }
            // A run that failed leaves the shown values as they were; its
            // lines so far are what "Save Results" writes.
            m_strResult = result;
            m_strExport = exported;
        });
}

void CFrequencySweepTestDlg::Finish(const std::vector<double>& frequencies,
                                    const std::vector<double>& baselines, const CString& result,
                                    const CString& exported)
{
    // Both statistic sets come from the completed run's values. UpdateData(FALSE) then shows them
    // through DoDataExchange's loading branch.
    m_frequency = Compute(frequencies);
    m_baseline = Compute(baselines);
    m_strResult = result;
    m_strExport = exported;
    UpdateData(FALSE);
}

bool CFrequencySweepTestDlg::SaveResults(const CString& path)
{
    // Opened in binary mode so the CR LF endings are written unchanged.
    FILE* file = std::fopen(path.ToUtf8().c_str(), "wb");
    if (file == nullptr)
    {
        AfxMessageBox("Error opening file '" + path + "'");
        return false;
    }
    // Every line of the file ends in CR LF, as a text file on the unit's
    // home system does.
    CString text = m_strExport;
    // The export text holds LF endings only, so the replace gives single CR LF pairs, not doubled
    // ones.
    text.Replace("\n", "\r\n");
    const auto length = static_cast<size_t>(text.GetLength());
    const bool written = std::fwrite(text.GetString(), 1, length, file) == length;
    // A full disk shows only when the buffered bytes go out at the close.
    if (std::fclose(file) != 0 || !written)
    {
        AfxMessageBox("Error writing file '" + path + "'");
        return false;
    }
    return true;
}

void CFrequencySweepTestDlg::OnSaveResults()
{
    CString path;
    if (m_askSavePath)
    {
        // A hook answers instead of the file dialog, and an empty answer saves nothing.
        path = m_askSavePath();
    }
    else
    {
        wxFileDialog dialog(this, "Save Results", wxEmptyString, wxEmptyString,
                            "CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*",
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK)
            return;
        path = FromWx(dialog.GetPath());
        // Adds .csv only when the file name part has no dot. ReverseFind gives -1 when there is no
        // '/', so the search then starts at 0. "/data/runs" becomes "/data/runs.csv"; a dot in a
        // folder name, as in "/d.x/runs", is not counted.
        if (path.Find('.', path.ReverseFind('/') + 1) < 0)
            path += ".csv";
    }
    if (!path.IsEmpty())
        SaveResults(path);
}

void CFrequencySweepTestDlg::OnCancel()
{
    // m_stop is set first, so a running loop ends after its current repetition.
    m_stop = true;
    if (m_running.load())
    {
        // The run in progress may be waiting for this thread (a question
        // while the port connects): joining here would wait for ever. The
        // run's end closes the window.
        m_closing = true;
        FindWindow(wxID_OK)->Enable(false);
        FindWindow(wxID_CANCEL)->Enable(false);
        return;
    }
    // With no run going, any finished thread is joined before the window closes.
    Join();
    CDialog::OnCancel();
}
