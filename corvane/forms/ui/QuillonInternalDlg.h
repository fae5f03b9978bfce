#pragma once
// "Quillon Internal Probe": the probe camera's live video through the
// capture graph (camera, the pit-depth colour filter on white balance, the
// frame grabber), the unit's depth four times a second, zero and LED
// brightness, and the recording of measurements: a held depth, then a
// picture from the video, described in the measurement dialog and listed
// beside the video. Selecting a recorded measurement shows its picture and
// depth in place of the video.
//
// The dialog works on a copy of the caller's list: OK hands the copy back,
// Cancel, Escape and the close box leave the caller's list as it was.
// Without a list (the service menu's video test) it records into a list of
// its own that is dropped.

#include "ui/Dialog.h"

#include "forms/pitdepth/QDMeasurementListWnd.h"
#include "forms/pitdepth/QuillonPoller.h"
#include "forms/records/QDMeasurementList.h"

#include "base/String.h"
#include "crqdfilter/IIPQDFilterSettings.h"

#include <memory>
#include <optional>

class CCaptureGraph;
class CQuillonLink;
class wxButton;
class wxPanel;
class wxSlider;
class wxStaticBitmap;
class wxStaticBoxSizer;
class wxStaticText;
class wxTimer;
class wxTimerEvent;
struct _GstElement;

class CQuillonInternalDlg : public CDialog
{
public:
    enum
    {
        IDC_SET_ZERO = 1211,
        IDC_MEASURE = 1192,
        IDC_LED = 1273,
        IDC_LIVE_VIEW = 1220,
        IDC_LIST = 1291,
        IDC_DELETE = 1194,
        IDC_CLEAR_ALL = 1193,
        IDC_VIDEO_FRAME = 1255,
        IDC_DEPTH_TEXT = 1212,
        IDC_RECORDED = 1290,
    };
    enum State
    {
        stateStopped = 0,
        stateLive = 2,
    };
    static constexpr int kVideoWidth = 640;
    static constexpr int kVideoHeight = 480;
    static constexpr const char* kCaptureDeviceName = "VC600 Device";
    static constexpr const char* kFilterClassId = "{7FFE1B26-2D44-4BC2-9DDE-80C2D26B155C}";
    static constexpr int kWhiteBalanceEffect = 1011;
    static constexpr int kJpegQuality = 60;

    // `link` may be null (no unit), `list` too (the video test).
    CQuillonInternalDlg(wxWindow* parent, CQuillonLink* link, CQDMeasurementList* list,
                        bool metric);
    ~CQuillonInternalDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The buttons and the slider, as the user drives them.
    void OnSetZero();
    void OnLiveView();
    void OnMeasure();
    void OnDeleteSelected();
    void OnClearAll();
    void OnLedScroll(int level, bool released);
    // One report of the unit, as the poller delivers it on this thread.
    void OnReading(const CQuillonPoller::Reading& reading);
    void ShowSelectedMeasurement();

    // Runs the measurement dialog for a new measurement; OK by default.
    std::function<bool(CQDMeasurement& measurement)> m_describe;

    int GetState() const { return m_nState; }
    bool IsDepthPending() const { return m_bDepthPending; }
    CString GetDepthText() const;
    // What the recorded picture's place shows instead of a picture that
    // cannot be shown; empty while a picture shows.
    const CString& GetPictureNote() const { return m_strPictureNote; }
    const CQDMeasurementList& GetWorkingList() const { return m_working; }
    CQDMeasurementListWnd& GetListWnd() { return m_listWnd; }
    wxSlider* GetLedSlider() const { return m_led; }
    bool IsPolling() const { return m_pPoller && m_pPoller->IsRunning(); }
    // How often a lost unit is looked for, in milliseconds.
    int m_nFindAgainMs = CQuillonPoller::kFindAgainPeriodMs;

private:
    HRESULT BuildGraph();
    HRESULT FindCaptureDevice(_GstElement** source);
    void TearDownGraph();
    void ErrorBox(const char* format, HRESULT hr);
    void UpdateButtons();
    void SetGroupTexts(const char* video, const char* measurement);
    void ShowVideo(bool live);
    void StartUnit();
    void MeasureStep(double depth);
    bool TakePicture();
    void RemoveRow(long row);
    void ShowDepthText();
    void OnUnitLost(const CQuillonPoller::Reading& reading);
    void OnVideoPaint();
    void OnListMessage(UINT message, WPARAM wParam, LPARAM lParam);

    CQuillonLink* m_pLink;
    CQDMeasurementList* m_pCallerList;
    CQDMeasurementList m_working;
    bool m_bMetric;
    std::unique_ptr<CCaptureGraph> m_pGraph;
    IIPQDFilterSettings* m_pFilterSettings = nullptr;
    int m_nState = stateStopped;
    std::unique_ptr<CQuillonPoller> m_pPoller;
    CQDMeasurementListWnd m_listWnd;
    bool m_bDepthPending = false;
    double m_dHeldDepth = 0.0;
    std::optional<CQuillonPoller::Reading> m_lastReading;
    CString m_strRecordedDepth;
    CString m_strPictureNote;
    int m_nLastCondition = CQDMeasurement::conditionIsolatedPits;
    int m_nLastLocation = CQDMeasurement::locationBottom;
    // Set while a measurement is being taken: a trigger that arrives while
    // the description dialog is open starts no second one.
    bool m_bMeasuring = false;
    // The unit answered when the dialog opened (or was found again since).
    bool m_bUnitAnswered = false;
    bool m_bInitialised = false;

    wxPanel* m_video = nullptr;
    wxStaticBitmap* m_recorded = nullptr;
    wxStaticText* m_depthText = nullptr;
    wxSlider* m_led = nullptr;
    wxStaticBoxSizer* m_videoGroup = nullptr;
    wxStaticBoxSizer* m_measurementGroup = nullptr;
};
