/*
 * Runs the internal-probe dialog: live video from a capture device through a CCaptureGraph, depth
 * readings from the unit through a CQuillonPoller, and a grid of recorded measurements. All edits
 * go to m_working, a copy of the caller's list. OnOK moves that copy into the caller's list;
 * OnCancel leaves the caller's list as it was. Poller readings and grid messages are queued with
 * CallAfter and handled on the dialog's event loop. Measuring takes two steps: the first holds a
 * depth, the second grabs the current frame as a JPEG and asks for a description. m_nState
 * switches between live video and a recorded picture and decides which buttons work.
 */
#include "forms/ui/QuillonInternalDlg.h"

#include "forms/ui/FrameImage.h"
#include "forms/ui/QDMeasurementDlg.h"
#include "instruments/QuillonLink.h"
#include "ui/WxText.h"

#include "base/MessageBox.h"
#include "grid/ui/GridWindow.h"
#include "video/CaptureGraph.h"
#include "video/FrameGrabber.h"
#include "video/JpegCodec.h"
#include "video/VideoDevice.h"

#include <wx/accel.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <gst/gst.h>

#include <cstdarg>
#include <cstdio>

namespace
{
constexpr const char* kCaption = "Quillon Internal Probe";
constexpr const char* kSampleWillClose = "\r\n\r\nThe sample will now close.";
constexpr const char* kConfirmClearAll = "Are you sure you want to clear all measurements?";
constexpr const char* kNoDevice =
    "No video capture device was detected.\r\n\r\nA video capture device, such as a Diamond "
    "Multimedia VC600, is required\r\nto be installed and working properly.";
constexpr const char* kDeviceMissing =
    "Could not detect 'VC600 Device' video capture device.\r\n\r\nA video capture device "
    "'Diamond Multimedia VC600' is required\r\nto be installed and working properly.";
constexpr const char* kFocusText =
    "Focus camera on the flaw and press Measure again to take a picture.";
constexpr const char* kLostConnection = "Lost Connection to Quillon";
constexpr const char* kMessageCaption = "Quillon Message";
constexpr const char* kNoHardwareCaption = "No Video Capture Hardware";
constexpr const char* kLookingAgain =
    "\r\n\r\nThe dialog connects to the unit again as soon as it answers.";
constexpr const char* kNoUnit =
    "No depth can be measured: no Quillon unit answered on its port when this window "
    "opened. Please check that it is switched on and connected, and the Quillon port in "
    "the settings; then open this window again.";
constexpr const char* kCannotTakePicture = "The picture cannot be taken: ";
constexpr const char* kCannotShowPicture = "The picture of this measurement cannot be shown.\n\n";
constexpr const char* kPictureKept = "\n\nIt stays in the inspection as it was stored.";
// Slider page step and tick spacing; the line step is kLedLine.
constexpr int kLedPage = 102;
constexpr int kLedLine = 10;
} // namespace

// A null list gives an empty working copy, and OnOK then has nowhere to move it.
CQuillonInternalDlg::CQuillonInternalDlg(wxWindow* parent, CQuillonLink* link,
                                         CQDMeasurementList* list, bool metric)
    : CDialog(parent, kCaption), m_pLink(link), m_pCallerList(list), m_bMetric(metric)
{
    if (m_pCallerList != nullptr)
        m_working.CopyFrom(*m_pCallerList);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_videoGroup = new wxStaticBoxSizer(wxVERTICAL, this, "Live Video");
    auto* frame = new wxPanel(m_videoGroup->GetStaticBox(), IDC_VIDEO_FRAME, wxDefaultPosition,
                              wxSize(kVideoWidth, kVideoHeight));
    // The live panel and the recorded bitmap sit on the same spot of the frame panel; ShowVideo
    // shows one and hides the other. The paint handler covers the whole panel, hence the paint
    // background style.
    m_video = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(kVideoWidth, kVideoHeight));
    m_video->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_recorded = new wxStaticBitmap(frame, IDC_RECORDED, wxNullBitmap, wxPoint(0, 0),
                                    wxSize(kVideoWidth, kVideoHeight));
    m_recorded->Hide();
    m_videoGroup->Add(frame, 0, wxALL, 4);
    top->Add(m_videoGroup, 0, wxALL, 6);

    auto* right = new wxBoxSizer(wxVERTICAL);
    m_measurementGroup = new wxStaticBoxSizer(wxVERTICAL, this, "Measurement");
    wxWindow* group = m_measurementGroup->GetStaticBox();
    m_depthText = new wxStaticText(group, IDC_DEPTH_TEXT, "", wxDefaultPosition, wxSize(380, 90),
                                   wxST_NO_AUTORESIZE);
    m_depthText->SetFont(wxFont(wxFontInfo(22).FaceName("Arial").Weight(500)));
    m_measurementGroup->Add(m_depthText, 0, wxALL | wxEXPAND, 4);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(group, IDC_SET_ZERO, "Set Zero [F4]"), 0, wxALL, 2);
    buttons->Add(new wxButton(group, IDC_MEASURE, "Measure [F6]"), 0, wxALL, 2);
    buttons->Add(new wxButton(group, IDC_LIVE_VIEW, "Live View"), 0, wxALL, 2);
    m_measurementGroup->Add(buttons);
    m_measurementGroup->Add(new wxStaticText(group, wxID_ANY, "LED Brightness"), 0, wxLEFT, 4);
    // The slider starts at kMaxLevel; StartUnit replaces this with the unit's own level when the
    // unit reports one.
    m_led = new wxSlider(group, IDC_LED, CQuillonLink::kMaxLevel, 0, CQuillonLink::kMaxLevel,
                         wxDefaultPosition, wxSize(360, -1), wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    m_led->SetPageSize(kLedPage);
    m_led->SetLineSize(kLedLine);
    m_led->SetTickFreq(kLedPage);
    m_measurementGroup->Add(m_led, 0, wxALL, 2);
    right->Add(m_measurementGroup, 0, wxALL | wxEXPAND, 4);

    auto* recorded = new wxStaticBoxSizer(wxVERTICAL, this, "Recorded Measurements");
    CreateGrid(m_listWnd, recorded->GetStaticBox(), IDC_LIST, wxDefaultPosition, wxSize(390, 200));
    // The grid is created inside the static box and then found there by id so it can be placed in
    // the sizer.
    recorded->Add(recorded->GetStaticBox()->FindWindow(IDC_LIST), 1, wxEXPAND | wxALL, 2);
    auto* listButtons = new wxBoxSizer(wxHORIZONTAL);
    listButtons->Add(
        new wxButton(recorded->GetStaticBox(), IDC_DELETE, "Delete Selected Measurement [F9]"), 0,
        wxALL, 2);
    listButtons->Add(
        new wxButton(recorded->GetStaticBox(), IDC_CLEAR_ALL, "Clear All Measurements [F5]"), 0,
        wxALL, 2);
    recorded->Add(listButtons);
    right->Add(recorded, 1, wxALL | wxEXPAND, 4);
    auto* closing = new wxBoxSizer(wxHORIZONTAL);
    closing->Add(new wxButton(this, wxID_OK, "Save Data to Form [F2]"), 0, wxALL, 4);
    closing->Add(new wxButton(this, wxID_CANCEL, "Cancel [Esc]"), 0, wxALL, 4);
    right->Add(closing, 0, wxALIGN_RIGHT);
    top->Add(right, 1, wxEXPAND);
    SetSizerAndFit(top);

    // Keys arrive as menu events with these ids, which is why each one also has a wxEVT_MENU
    // binding below besides its button binding. Live View has no key.
    wxAcceleratorEntry keys[] = {
        {wxACCEL_NORMAL, WXK_F6, IDC_MEASURE},   {wxACCEL_NORMAL, WXK_F4, IDC_SET_ZERO},
        {wxACCEL_NORMAL, WXK_F5, IDC_CLEAR_ALL}, {wxACCEL_NORMAL, WXK_F9, IDC_DELETE},
        {wxACCEL_NORMAL, WXK_F2, wxID_OK},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetZero(); }, IDC_SET_ZERO);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnMeasure(); }, IDC_MEASURE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnLiveView(); }, IDC_LIVE_VIEW);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteSelected(); }, IDC_DELETE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearAll(); }, IDC_CLEAR_ALL);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnSetZero(); }, IDC_SET_ZERO);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnMeasure(); }, IDC_MEASURE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnDeleteSelected(); }, IDC_DELETE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnClearAll(); }, IDC_CLEAR_ALL);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    // Every move of the slider (a line, a page, an end, the thumb dragged or
    // let go) sends the level; only the end of the scrolling, which follows
    // each of them once, also has the unit store it with "J". A drag thus
    // ends in the level twice and one "J".
    for (const auto& moved : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP,
                              wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
                              wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE})
        m_led->Bind(moved,
                    [this](wxScrollEvent& event) { OnLedScroll(event.GetPosition(), false); });
    m_led->Bind(wxEVT_SCROLL_CHANGED,
                [this](wxScrollEvent& event) { OnLedScroll(event.GetPosition(), true); });
    m_video->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnVideoPaint(); });
    // Grid messages are queued instead of being handled inside the grid's own event, so
    // OnListMessage runs only after the grid's current event returns.
    m_listWnd.m_post = [this](UINT message, WPARAM wParam, LPARAM lParam)
    { CallAfter([this, message, wParam, lParam] { OnListMessage(message, wParam, lParam); }); };
}

CQuillonInternalDlg::~CQuillonInternalDlg()
{
    // The graph goes first so no frame callback refreshes m_video any more, then the poller so no
    // reading is queued, then the grid's post hook.
    TearDownGraph();
    m_pPoller.reset();
    m_listWnd.m_post = nullptr;
    // The grid's windows refer to the list window, which goes before the
    // dialog's children would.
    DestroyChildren();
}

void CQuillonInternalDlg::ErrorBox(const char* format, HRESULT hr)
{
    // The format takes the result as its one unsigned argument; text longer than the buffer is cut
    // off.
    char text[1023];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(hr));
    MessageBox(nullptr, text, kMessageCaption, MB_OK | MB_ICONERROR);
}

BOOL CQuillonInternalDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Showing the dialog sends the initialisation again.
    if (m_bInitialised)
        return TRUE;
    m_bInitialised = true;
    // A failed build is torn down at once: the state becomes stopped and the video is hidden, so
    // Measure and Set Zero stay disabled. Live View is enabled but does nothing without a graph.
    if (FAILED(BuildGraph()))
        TearDownGraph();
    // The grid gets pointers to measurements that m_working owns; null entries are skipped.
    for (POSITION position = m_working.GetHeadPosition(); position != nullptr;)
    {
        if (CQDMeasurement* measurement = m_working.GetNextMeasurement(position))
            m_listWnd.AddMeasurement(measurement);
    }
    StartUnit();
    UpdateButtons();
    // The list has the keys first: its arrows pick a recorded measurement.
    FindWindow(IDC_LIST)->SetFocus();
    return TRUE;
}

// If the link is missing, or Reconnect or SetDataMode fails, no poller is made and m_bUnitAnswered
// keeps its value. When this happens at the opening, the depth text stays empty and Measure
// reports kNoUnit. This method is also called again when the poller reports the unit back.
void CQuillonInternalDlg::StartUnit()
{
    if (m_pLink == nullptr || !m_pLink->Reconnect() || !m_pLink->SetDataMode(false))
        return;
    m_bUnitAnswered = true;
    int level = CQuillonLink::kMaxLevel;
    // If the unit reports no level, the slider keeps its position.
    if (m_pLink->GetLevel(level))
        m_led->SetValue(level);
    m_pPoller =
        std::make_unique<CQuillonPoller>(*m_pLink, [this](const CQuillonPoller::Reading& reading)
                                         { CallAfter([this, reading] { OnReading(reading); }); });
    // A unit that goes is looked for until it answers again, then connected
    // as at the opening.
    m_pPoller->FindUnitAgain(m_nFindAgainMs);
    m_pPoller->Start();
}

// Takes the first device whose friendly name equals kCaptureDeviceName. Having no device at all
// and having no matching device give different messages; both return E_FAIL with *source null.
HRESULT CQuillonInternalDlg::FindCaptureDevice(_GstElement** source)
{
    *source = nullptr;
    const std::vector<CVideoDevice> devices = CVideoDevice::Enumerate();
    if (devices.empty())
    {
        MessageBox(nullptr, kNoDevice, kNoHardwareCaption, MB_OK | MB_ICONINFORMATION);
        return E_FAIL;
    }
    for (const CVideoDevice& device : devices)
    {
        if (device.GetFriendlyName() != kCaptureDeviceName)
            continue;
        *source = device.CreateSource();
        if (*source == nullptr)
        {
            ErrorBox("Couldn't bind moniker to filter object!  hr=0x%x", E_FAIL);
            return E_FAIL;
        }
        return S_OK;
    }
    MessageBox(nullptr, kDeviceMissing, kNoHardwareCaption, MB_OK | MB_ICONINFORMATION);
    return E_FAIL;
}

// Steps run in this order: source, colour filter, frame grabber, the grabber's media type, the
// stream rendered from source through the filter to the grabber, the frame callback, then Run. The
// first failure returns its result and leaves whatever was built for the caller to tear down.
HRESULT CQuillonInternalDlg::BuildGraph()
{
    m_pGraph = std::make_unique<CCaptureGraph>();
    GstElement* source = nullptr;
    HRESULT hr = FindCaptureDevice(&source);
    if (FAILED(hr))
        return hr;
    hr = m_pGraph->AddFilter(source, "Video Capture");
    if (FAILED(hr))
    {
        ErrorBox((CString("Couldn't add the capture filter to the graph!  hr=0x%x\r\n\r\nIf you "
                          "have a working video capture device, please make sure\r\nthat it is "
                          "connected and is not being used by another application.") +
                  kSampleWillClose)
                     .GetString(),
                 hr);
        return hr;
    }
    // The colour filter on white balance; a failure here ends the building
    // without a message of its own.
    GstElement* filter = nullptr;
    hr = CCaptureGraph::CreateFilterByClsid(kFilterClassId, &filter);
    if (SUCCEEDED(hr))
        hr = m_pGraph->AddFilter(filter, "Color Balance Filter");
    if (SUCCEEDED(hr))
        hr = CCaptureGraph::QueryFilterSettings(filter, &m_pFilterSettings);
    if (SUCCEEDED(hr))
        hr = m_pFilterSettings->SetFilterSettings(kWhiteBalanceEffect, 255, 255, 300);
    if (FAILED(hr))
    {
        m_pFilterSettings = nullptr;
        // An element made but not added to the graph is ours to drop.
        if (filter != nullptr && m_pGraph->FindFilterByName("Color Balance Filter") == nullptr)
            gst_object_unref(filter);
        return hr;
    }
    hr = CFrameGrabber::AddToGraph(*m_pGraph);
    if (FAILED(hr))
    {
        ErrorBox("Couldn't add the SampleGrabber filter to the graph!  hr=0x%x", hr);
        return hr;
    }
    hr = CFrameGrabber::SetMediaType();
    if (FAILED(hr))
    {
        ErrorBox("Couldn't set the SampleGrabber media type!  hr=0x%x", hr);
        return hr;
    }
    hr = m_pGraph->RenderStream(source, filter, CFrameGrabber::GetGrabberFilter());
    if (FAILED(hr))
    {
        ErrorBox((CString("Couldn't render the video capture stream.  hr=0x%x\r\nThe capture "
                          "device may already be in use by another application.") +
                  kSampleWillClose)
                     .GetString(),
                 hr);
        return hr;
    }
    // Each grabbed frame queues a repaint of the live panel on the event loop. Passing false skips
    // erasing, since the paint handler fills the panel itself.
    CFrameGrabber::SetFrameCallback([this]
                                    { m_video->CallAfter([this] { m_video->Refresh(false); }); });
    hr = m_pGraph->Run();
    if (FAILED(hr))
    {
        ErrorBox("Couldn't run the graph!  hr=0x%x", hr);
        return hr;
    }
    // ReadFormat follows a successful Run; only then does the state turn live.
    CFrameGrabber::ReadFormat();
    m_nState = stateLive;
    ShowVideo(true);
    return S_OK;
}

// Clears the frame callback before stopping, so no repaint is queued for a graph that is being
// dropped. With no graph the stop is skipped and the rest still runs. The recorded bitmap is left
// as it is.
void CQuillonInternalDlg::TearDownGraph()
{
    CFrameGrabber::SetFrameCallback({});
    if (m_pGraph)
        m_pGraph->StopWhenReady();
    m_video->Hide();
    m_nState = stateStopped;
    m_pFilterSettings = nullptr;
    m_pGraph.reset();
    CFrameGrabber::Release();
}

void CQuillonInternalDlg::ShowVideo(bool live)
{
    m_video->Show(live);
    m_recorded->Show(!live);
    if (live)
        SetGroupTexts("Live Video", "Live Measurement");
    else
        SetGroupTexts("Recorded Image", "Recorded Measurement");
}

void CQuillonInternalDlg::SetGroupTexts(const char* video, const char* measurement)
{
    m_videoGroup->GetStaticBox()->SetLabel(video);
    m_measurementGroup->GetStaticBox()->SetLabel(measurement);
}

// Draws the newest grabbed frame scaled to the panel. With no frame, no bitmap, or an image that
// does not convert, the panel is cleared to black.
void CQuillonInternalDlg::OnVideoPaint()
{
    wxPaintDC dc(m_video);
    dc.SetBackground(*wxBLACK_BRUSH);
    if (CFrameGrabber::GrabFrame() != nullptr)
    {
        if (const CFrameBitmap* frame = CFrameGrabber::GetFrameBitmap())
        {
            wxImage image = FrameToImage(*frame);
            if (image.IsOk())
            {
                dc.DrawBitmap(wxBitmap(image.Scale(kVideoWidth, kVideoHeight)), 0, 0);
                return;
            }
        }
    }
    dc.Clear();
}

// Live View is enabled only while stopped, Measure and Set Zero only while live, and Clear All
// only when there are rows. The Delete button is left to the grid messages.
void CQuillonInternalDlg::UpdateButtons()
{
    const bool live = m_nState == stateLive;
    FindWindow(IDC_LIVE_VIEW)->Enable(!live);
    FindWindow(IDC_MEASURE)->Enable(live);
    FindWindow(IDC_SET_ZERO)->Enable(live);
    FindWindow(IDC_CLEAR_ALL)->Enable(m_listWnd.GetNumberRows() > 0);
}

// The zero command is posted to the poller, which runs it with the link. Nothing happens without a
// poller or without live video.
void CQuillonInternalDlg::OnSetZero()
{
    if (m_nState == stateLive && m_pPoller)
        m_pPoller->Post([](CQuillonLink& link) { link.SendA(); });
}

// Restarts a stopped graph; a failed Run leaves the dialog stopped without a message.
void CQuillonInternalDlg::OnLiveView()
{
    if (m_nState != stateStopped || !m_pGraph)
        return;
    if (FAILED(m_pGraph->Run()))
        return;
    m_nState = stateLive;
    ShowVideo(true);
    UpdateButtons();
}

// Without a poller, as when no unit answered, the slider moves but nothing is sent.
void CQuillonInternalDlg::OnLedScroll(int level, bool released)
{
    if (!m_pPoller)
        return;
    m_pPoller->Post(
        [level, released](CQuillonLink& link)
        {
            link.SetLevel(level);
            if (released)
                link.SendJ();
        });
}

CString CQuillonInternalDlg::GetDepthText() const
{
    return FromWx(m_depthText->GetLabel());
}

void CQuillonInternalDlg::ShowDepthText()
{
    // Without a unit at the opening there is no depth to show: the text
    // stays empty.
    if (!m_bUnitAnswered)
        return;
    // Cases are checked in order. Stopped shows the selected row's depth. No reading, or a failed
    // one, shows the lost-connection text. A held depth asks for the picture. Otherwise the live
    // depth is shown, e.g. 0.1234 in shows as "Depth: 0.123in", or, when metric, is converted to
    // millimetres with two decimals.
    CString text;
    if (m_nState != stateLive)
        text = "Recorded Depth: " + m_strRecordedDepth;
    else if (!m_lastReading || !m_lastReading->m_bOk)
        text = kLostConnection;
    else if (m_bDepthPending)
        text = kFocusText;
    else if (m_bMetric)
        text.Format("Depth: %.2fmm", m_lastReading->m_dDepth * CQDMeasurement::kMillimetresPerInch);
    else
        text.Format("Depth: %.3fin", m_lastReading->m_dDepth);
    // The label is reset only when the text differs, so an unchanged reading leaves the control
    // alone.
    if (GetDepthText() != text)
        m_depthText->SetLabel(ToWx(text));
}

void CQuillonInternalDlg::OnReading(const CQuillonPoller::Reading& reading)
{
    // A unit-back reading replaces the poller with a fresh one through StartUnit, which also
    // rereads the LED level. Any other reading becomes the last one, even a lost line, so
    // ShowDepthText and OnMeasure see it.
    if (reading.m_bUnitBack)
    {
        m_pPoller.reset();
        m_lastReading.reset();
        StartUnit();
        ShowDepthText();
        return;
    }
    m_lastReading = reading;
    if (reading.m_bLineLost)
    {
        OnUnitLost(reading);
        return;
    }
    // A trigger from the unit acts as a Measure press, using the depth the unit captured, and only
    // while live.
    if (reading.m_bOk && reading.m_bTriggered && m_nState == stateLive)
        MeasureStep(reading.m_dCapturedDepth);
    ShowDepthText();
}

void CQuillonInternalDlg::OnUnitLost(const CQuillonPoller::Reading& reading)
{
    // The poller has closed the port and looks for the unit; once it
    // answers, the dialog connects to it afresh (OnReading). What was
    // measured stays in the list.
    ShowDepthText();
    // An empty error falls back to the lost-connection text.
    const CString reason =
        reading.m_strError.IsEmpty() ? CString(kLostConnection) : reading.m_strError;
    AfxMessageBox(reason + kLookingAgain, MB_OK | MB_ICONERROR);
}

void CQuillonInternalDlg::OnMeasure()
{
    if (m_nState != stateLive)
        return;
    // A held depth is not read again; this press takes the picture. E.g. a first press reading
    // 0.120 in holds that depth and shows the focus text; the second press stores a 0.120 in
    // measurement with the frame then on screen.
    if (m_bDepthPending)
    {
        MeasureStep(m_dHeldDepth);
        ShowDepthText();
        return;
    }
    // A fresh reading of the unit, not the last poll's; without one the
    // user is told why nothing is measured.
    if (!m_pPoller || !m_pPoller->IsRunning() || (m_lastReading && m_lastReading->m_bLineLost))
    {
        // kNoDepthText is shown when a reading was ever stored, kNoUnit when none has been.
        AfxMessageBox(m_lastReading ? CQuillonPoller::kNoDepthText : kNoUnit,
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const CQuillonPoller::Reading reading = m_pPoller->ReadNow();
    // A failed read holds nothing and leaves the last reading as it was.
    if (!reading.m_bOk)
    {
        AfxMessageBox(CQuillonPoller::NoDepthMessage(reading), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_lastReading = reading;
    MeasureStep(reading.m_dDepth);
    ShowDepthText();
}

// The first call holds the depth and returns; the next call takes the picture with the held depth,
// not the one passed in. m_bMeasuring drops calls that arrive while the picture is being taken,
// such as a reading or key handled during the description dialog.
void CQuillonInternalDlg::MeasureStep(double depth)
{
    if (m_bMeasuring)
        return;
    if (!m_bDepthPending)
    {
        m_dHeldDepth = depth;
        m_bDepthPending = true;
        return;
    }
    m_bMeasuring = true;
    TakePicture();
    m_bMeasuring = false;
}

// Returns false, with the depth still held, when no frame is there or encoding fails. Returns true
// once the description step ends, whether it was accepted or not.
bool CQuillonInternalDlg::TakePicture()
{
    if (CFrameGrabber::GrabFrame() == nullptr)
        return false;
    const CFrameBitmap* frame = CFrameGrabber::GetFrameBitmap();
    if (frame == nullptr)
        return false;
    std::vector<BYTE> jpeg;
    CString error;
    if (!CJpegCodec::Encode(*frame, kJpegQuality, jpeg, error))
    {
        // The depth stays held for another try once the cause is mended.
        AfxMessageBox(kCannotTakePicture + error, MB_OK | MB_ICONERROR);
        return false;
    }
    auto measurement = std::make_unique<CQDMeasurement>();
    measurement->m_depth = m_dHeldDepth;
    measurement->m_metric = m_bMetric ? 1 : 0;
    measurement->SetPicture(std::move(jpeg));
    // Condition and location start from the last accepted measurement's, so each new measurement
    // opens with the previous choice.
    measurement->m_condition = m_nLastCondition;
    measurement->m_location = m_nLastLocation;
    bool ok = false;
    // m_describe, when set, takes the dialog's place and returns whether to keep the measurement.
    if (m_describe)
    {
        ok = m_describe(*measurement);
    }
    else
    {
        CQDMeasurementDlg dialog(this);
        dialog.m_pMeasurement = measurement.get();
        ok = dialog.DoModal() == IDOK;
    }
    // Either answer ends the hold; a declined measurement is freed with its unique_ptr.
    m_bDepthPending = false;
    if (!ok)
        return true;
    m_nLastCondition = measurement->m_condition;
    m_nLastLocation = measurement->m_location;
    CQDMeasurement* added = measurement.get();
    // m_working owns the measurement; the grid keeps only its pointer.
    m_working.AddMeasurement(std::move(measurement));
    m_listWnd.AddMeasurement(added);
    UpdateButtons();
    return true;
}

// Selecting a row pauses the live video (the graph is stopped, not torn down) so the stored
// picture can be shown; Live View runs the graph again.
void CQuillonInternalDlg::ShowSelectedMeasurement()
{
    if (m_listWnd.GetNumberRows() == 0)
        return;
    if (m_nState == stateLive)
    {
        if (m_pGraph)
            m_pGraph->StopWhenReady();
        m_nState = stateStopped;
        ShowVideo(false);
    }
    const CQDMeasurement* measurement = m_listWnd.GetMeasurement(m_listWnd.GetCurrentRow());
    if (measurement == nullptr)
        return;
    // While stopped, the depth text reads m_strRecordedDepth.
    m_strRecordedDepth = measurement->FormatDepth();
    // A picture that cannot be shown says why in its place; a black one
    // would pass for a real picture.
    CString why;
    const wxImage image = MeasurementImage(*measurement, &why);
    if (image.IsOk())
    {
        m_strPictureNote.Empty();
        m_recorded->SetBitmap(wxBitmap(image.Scale(kVideoWidth, kVideoHeight)));
    }
    else
    {
        m_strPictureNote = why;
        // A picture kept without being decoded gets a longer note saying it stays stored.
        if (measurement->GetUndecodedPicture())
            m_strPictureNote = kCannotShowPicture + why + kPictureKept;
        m_recorded->SetBitmap(PlaceholderPicture(kVideoWidth, kVideoHeight, m_strPictureNote));
    }
    ShowDepthText();
    UpdateButtons();
}

void CQuillonInternalDlg::RemoveRow(long row)
{
    // The pointer is read before the grid row is removed; the measurement is then taken out of
    // m_working and deleted here.
    CQDMeasurement* measurement = m_listWnd.GetMeasurement(row);
    m_listWnd.DeleteRow(row);
    if (measurement == nullptr)
        return;
    POSITION position = m_working.Find(measurement);
    if (position != nullptr)
        m_working.RemoveAt(position);
    delete measurement;
}

void CQuillonInternalDlg::OnDeleteSelected()
{
    if (m_listWnd.GetNumberRows() == 0)
        return;
    RemoveRow(m_listWnd.GetCurrentRow());
    // Emptying the list while stopped brings the live video back; otherwise the row that is now
    // current is shown.
    if (m_listWnd.GetNumberRows() == 0 && m_nState == stateStopped)
        OnLiveView();
    m_listWnd.RedrawAll();
    ShowSelectedMeasurement();
    UpdateButtons();
    FindWindow(IDC_LIST)->SetFocus();
}

void CQuillonInternalDlg::OnClearAll()
{
    if (AfxMessageBox(kConfirmClearAll, MB_YESNO) != IDYES)
        return;
    // Row 0 is removed until none is left, each time through RemoveRow, so the measurements are
    // freed too.
    while (m_listWnd.GetNumberRows() > 0)
        RemoveRow(0);
    if (m_nState == stateStopped)
        OnLiveView();
    UpdateButtons();
}

void CQuillonInternalDlg::OnListMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case CQDMeasurementListWnd::kMessageRowChanged:
        ShowSelectedMeasurement();
        break;
    case CQDMeasurementListWnd::kMessageClicked:
        FindWindow(IDC_DELETE)->Enable(true);
        ShowSelectedMeasurement();
        break;
    case CQDMeasurementListWnd::kMessageFocusLost:
        // wParam is the window taking the focus. Moving the focus to the Delete button keeps that
        // button enabled, so the click still lands.
        if (reinterpret_cast<wxWindow*>(wParam) != FindWindow(IDC_DELETE))
            FindWindow(IDC_DELETE)->Enable(false);
        if (m_listWnd.GetNumberRows() == 0)
            FindWindow(IDC_CLEAR_ALL)->Enable(false);
        break;
    case CQDMeasurementListWnd::kMessageEditFinished:
        // Column 3 holds the description; an edit there is copied into the row's measurement.
        if (wParam == 3)
        {
            if (CQDMeasurement* measurement = m_listWnd.GetMeasurement(static_cast<long>(lParam)))
            {
                CString text;
                m_listWnd.QuickGetText(3, static_cast<long>(lParam), &text);
                measurement->m_strDescription = text;
            }
        }
        break;
    default:
        break;
    }
}

void CQuillonInternalDlg::OnOK()
{
    // Both ways of closing stop the poller and tear down the graph; only OnOK hands the
    // measurements over.
    m_pPoller.reset();
    TearDownGraph();
    // The caller's list takes the recorded measurements only now.
    if (m_pCallerList != nullptr)
        m_pCallerList->MoveFrom(m_working);
    EndDialog(IDOK);
}

void CQuillonInternalDlg::OnCancel()
{
    m_pPoller.reset();
    TearDownGraph();
    EndDialog(IDCANCEL);
}
