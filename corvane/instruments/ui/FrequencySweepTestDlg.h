#pragma once
// "Frequency Sweep Test": runs the probe's frequency calibration a number
// of times and shows the operating frequency and baseline of every run with
// their averages, standard deviations and coefficients of variation; "Save
// Results" writes the runs as a CSV file.
//
// Repetitions outside 1 to 10000 are refused, not run. The runs go on
// beside the window (each takes seconds), so it keeps answering; closing it
// stops them after the run in progress, and the window closes when that run
// has ended. The runs sweep into a copy of their own: the document's sweep,
// which the views draw, changes only on the window's thread.

#include "base/String.h"
#include "ui/Dialog.h"
#include "ui/UiEventTarget.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CCorvaneDoc;
class CCorvaneLink;
class CFrequencySweepData;

class CFrequencySweepTestDlg : public CDialog
{
public:
    static constexpr int kIdRepetitions = 1001;
    static constexpr int kIdFrequencyAverage = 1002;
    static constexpr int kIdFrequencyDeviation = 1003;
    static constexpr int kIdFrequencyVariation = 1004;
    static constexpr int kIdBaselineAverage = 1005;
    static constexpr int kIdBaselineDeviation = 1006;
    static constexpr int kIdBaselineVariation = 1007;
    static constexpr int kIdResult = 1008;
    static constexpr int kIdSaveResults = 3;
    static constexpr int kMaxRepetitions = 10000;
    static constexpr int kBaselineReadings = 8;
    static constexpr const char* kHeader = "Test #,On Time (sec),Frequency(kHz),Baseline";

    struct Statistics
    {
        double average = 0.0;
        double deviation = 0.0;
        double variation = 0.0;
    };
    // Sample standard deviation; -1 for both with fewer than 2 values, and
    // a variation of -1 for an average of 0.
    static Statistics Compute(const std::vector<double>& values);

    CFrequencySweepTestDlg(wxWindow* parent, CCorvaneDoc& document, CCorvaneLink& link);
    ~CFrequencySweepTestDlg() override;

    // "Test": the dialog stays open.
    void OnOK() override;
    void OnCancel() override;
    // Writes the export text to `path`; false (message shown) when it
    // cannot be written.
    bool SaveResults(const CString& path);
    bool IsRunning() const { return m_running.load(); }

    int m_nRepetitions = 0;
    Statistics m_frequency;
    Statistics m_baseline;
    CString m_strResult;
    CString m_strExport;
    // Where "Save Results" asks for a file; tests answer for the user.
    std::function<CString()> m_askSavePath;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void RunTests(int repetitions, std::shared_ptr<CFrequencySweepData> sweep);
    void TakeSweep(const CFrequencySweepData& sweep);
    void Finish(const std::vector<double>& frequencies, const std::vector<double>& baselines,
                const CString& result, const CString& exported);
    void OnSaveResults();
    void Join();

    CCorvaneDoc& m_document;
    CCorvaneLink& m_link;
    CUiEventTarget m_target;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_closing{false};
};
