// The measurement description dialog and the live video dialog, on
// GStreamer's test pattern in place of the camera and the simulated Quillon
// unit on a pseudo-terminal.

#include "forms/ui/QDMeasurementDlg.h"
#include "forms/ui/QuillonInternalDlg.h"

#include "base/ScriptedMessageBoxes.h"
#include "base/testing/TemporaryUserSettings.h"
#include "instruments/QuillonLink.h"
#include "simulators/QuillonSimulator.h"
#include "ui/DataExchange.h"
#include "ui/WxText.h"
#include "ui/testing/WxTestSupport.h"
#include "video/FrameGrabber.h"
#include "video/VideoDevice.h"

#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
constexpr int kQuillonPort = 2;

void Photograph(wxWindow* window, const std::string& name)
{
    const char* folder = std::getenv("CORVANE_SCREENSHOT_DIR");
    if (folder == nullptr)
        return;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    ShowAndSettle(window);
    SaveWindowScreenshot(window, (std::string(folder) + "/" + name + ".png").c_str());
}

// GStreamer with this build's filter plugin and a test camera named as the
// dialog wants it.
class GstVideoEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        setenv("GST_PLUGIN_PATH", CORVANE_GST_PLUGIN_DIR, 1);
        setenv("GST_REGISTRY", CORVANE_TEST_BINARY_DIR "/gst-registry.bin", 1);
        setenv("CORVANE_TEST_VIDEO_DEVICE", "VC600 Device", 1);
        gst_init(nullptr, nullptr);
    }
};
const auto* const g_gst = testing::AddGlobalTestEnvironment(new GstVideoEnvironment);

std::unique_ptr<CQDMeasurement> Measurement(double depth, const char* text)
{
    auto measurement = std::make_unique<CQDMeasurement>();
    measurement->m_depth = depth;
    measurement->m_strDescription = text;
    return measurement;
}

TEST(QDMeasurementDlgTest, ShowsTheMeasurementAndOkTakesTheChoices)
{
    CQDMeasurement measurement;
    measurement.m_depth = 0.05;
    measurement.m_condition = 7; // no such condition
    measurement.m_location = CQDMeasurement::locationCrown;
    measurement.m_strDescription = "old";

    CQDMeasurementDlg dialog(nullptr);
    dialog.m_pMeasurement = &measurement;
    dialog.InitDialog();
    EXPECT_EQ(GetControlText(dialog.FindWindow(CQDMeasurementDlg::IDC_DEPTH)), "0.050");
    EXPECT_FALSE(dialog.FindWindow(CQDMeasurementDlg::IDC_DEPTH)->IsEnabled());
    EXPECT_EQ(
        static_cast<wxChoice*>(dialog.FindWindow(CQDMeasurementDlg::IDC_CONDITION))->GetSelection(),
        wxNOT_FOUND);
    EXPECT_EQ(static_cast<wxChoice*>(dialog.FindWindow(CQDMeasurementDlg::IDC_LOCATION))
                  ->GetStringSelection(),
              "Crown");
    // Without a picture the picture control stays empty.
    EXPECT_FALSE(static_cast<wxStaticBitmap*>(dialog.FindWindow(CQDMeasurementDlg::IDC_PICTURE))
                     ->GetBitmap()
                     .IsOk());
    Photograph(&dialog, "measurement-description");

    CallAfterModal(
        [&]
        {
            static_cast<wxTextCtrl*>(dialog.FindWindow(CQDMeasurementDlg::IDC_DESCRIPTION))
                ->ChangeValue("near neck");
            static_cast<wxChoice*>(dialog.FindWindow(CQDMeasurementDlg::IDC_LOCATION))
                ->SetSelection(0);
            dialog.OnOK();
        });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(measurement.m_strDescription, "near neck");
    EXPECT_EQ(measurement.m_location, CQDMeasurement::locationSidewall);
    // No condition chosen: the odd code stays.
    EXPECT_EQ(measurement.m_condition, 7);
}

TEST(QDMeasurementDlgTest, CancelChangesNothing)
{
    CQDMeasurement measurement;
    measurement.m_strDescription = "kept";
    measurement.m_condition = 2;
    CQDMeasurementDlg dialog(nullptr);
    dialog.m_pMeasurement = &measurement;
    CallAfterModal(
        [&]
        {
            static_cast<wxTextCtrl*>(dialog.FindWindow(CQDMeasurementDlg::IDC_DESCRIPTION))
                ->ChangeValue("changed");
            static_cast<wxChoice*>(dialog.FindWindow(CQDMeasurementDlg::IDC_CONDITION))
                ->SetSelection(0);
            dialog.OnCancel();
        });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(measurement.m_strDescription, "kept");
    EXPECT_EQ(measurement.m_condition, 2);
}

class LiveVideoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_unit.Start());
        ASSERT_TRUE(m_unit.MapToComPort(kQuillonPort));
        m_link.SetPortName("COM2");
        m_list.AddMeasurement(Measurement(0.2, "stored before"));
    }
    void TearDown() override
    {
        if (m_dialog != nullptr)
            m_dialog->Destroy();
        FlushWxEvents();
    }
    void Open(CQDMeasurementList* list, int findAgainMs = CQuillonPoller::kFindAgainPeriodMs)
    {
        m_dialog = new CQuillonInternalDlg(nullptr, &m_link, list, false);
        m_dialog->m_nFindAgainMs = findAgainMs;
        m_dialog->m_describe = [this](CQDMeasurement& measurement)
        {
            ++m_nDescribed;
            measurement.m_strDescription.Format("pit %d", m_nDescribed);
            if (m_nDescribed == 1)
                measurement.m_condition = CQDMeasurement::conditionLineCorrosion;
            if (m_releaseOnDescribe)
                m_unit.Configure([](QuillonModel& unit) { unit.ReleaseCapture(); });
            return m_bAcceptDescription;
        };
        m_dialog->Show();
        FlushWxEvents();
    }
    bool WaitForFrame()
    {
        return WaitUntil([] { return CFrameGrabber::GrabFrame() != nullptr; }, 10000);
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    QuillonSimulator m_unit;
    CQuillonLink m_link;
    CQDMeasurementList m_list;
    CQuillonInternalDlg* m_dialog = nullptr;
    int m_nDescribed = 0;
    bool m_bAcceptDescription = true;
    bool m_releaseOnDescribe = false;
};

TEST_F(LiveVideoTest, ATriggeredMeasurementJoinsTheListWithItsPicture)
{
    Open(&m_list);
    ASSERT_EQ(m_dialog->GetState(), CQuillonInternalDlg::stateLive) << m_boxes.Last().GetString();
    ASSERT_TRUE(m_dialog->IsPolling());
    ASSERT_TRUE(WaitForFrame());
    EXPECT_EQ(m_dialog->GetListWnd().GetNumberRows(), 1);

    m_unit.Configure([](QuillonModel& unit) { unit.SetDepthInches(0.25); });
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetDepthText() == "Depth: 0.250in"; }));
    Photograph(m_dialog, "live-video");

    // The unit's trigger: the first poll holds the depth, the next takes
    // the picture (the inspector lets go of the trigger meanwhile).
    m_releaseOnDescribe = true;
    m_unit.Configure([](QuillonModel& unit) { unit.Capture(0.1); });
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetWorkingList().GetCount() == 2; }));
    FlushWxEvents();
    const CQDMeasurementList& working = m_dialog->GetWorkingList();
    POSITION position = working.GetHeadPosition();
    working.GetNextMeasurement(position);
    const CQDMeasurement* taken = working.GetNextMeasurement(position);
    ASSERT_NE(taken, nullptr);
    EXPECT_NEAR(taken->m_depth, 0.1, 0.002);
    EXPECT_EQ(taken->HasImage(), 1);
    EXPECT_TRUE(CQDMeasurement::PictureDecodes(*taken->GetPicture()));
    EXPECT_EQ(taken->m_strDescription, "pit 1");
    EXPECT_EQ(taken->m_location, CQDMeasurement::locationBottom);
    EXPECT_EQ(m_dialog->GetListWnd().GetNumberRows(), 2);

    // Measure: a held depth first (unless a late trigger held one), then
    // the picture; the new measurement starts with the condition chosen
    // last.
    m_dialog->OnMeasure();
    if (working.GetCount() == 2)
        m_dialog->OnMeasure();
    ASSERT_EQ(working.GetCount(), 3);
    EXPECT_EQ(m_nDescribed, 2);
    const CQDMeasurement* last = nullptr;
    for (POSITION each = working.GetHeadPosition(); each != nullptr;)
        last = working.GetNextMeasurement(each);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_condition, CQDMeasurement::conditionLineCorrosion);
    Photograph(m_dialog, "live-video-measured");

    // Selecting a row shows its picture in place of the video.
    m_dialog->GetListWnd().GotoRow(1);
    m_dialog->ShowSelectedMeasurement();
    EXPECT_EQ(m_dialog->GetState(), CQuillonInternalDlg::stateStopped);
    EXPECT_EQ(m_dialog->GetDepthText(), "Recorded Depth: 0.100in");
    Photograph(m_dialog, "live-video-recorded");

    m_dialog->OnDeleteSelected();
    EXPECT_EQ(working.GetCount(), 2);
    m_boxes.Script({IDYES});
    m_dialog->OnClearAll();
    EXPECT_EQ(working.GetCount(), 0);
    EXPECT_EQ(m_dialog->GetListWnd().GetNumberRows(), 0);
    // Emptying the list while a recorded picture shows goes live again.
    EXPECT_EQ(m_dialog->GetState(), CQuillonInternalDlg::stateLive);

    // Cancel: the caller's list is as it was. Nothing recorded here is left
    // to lose, so nothing is asked.
    const std::size_t asked = m_boxes.Count();
    m_dialog->OnCancel();
    EXPECT_EQ(m_boxes.Count(), asked);
    ASSERT_EQ(m_list.GetCount(), 1);
    EXPECT_EQ(static_cast<CQDMeasurement*>(m_list.GetHead())->m_strDescription, "stored before");
}

TEST_F(LiveVideoTest, OkHandsTheRecordedListBackAndCancelledDescriptionsAreDropped)
{
    Open(&m_list);
    ASSERT_TRUE(WaitForFrame());
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetDepthText().Find("Depth:") == 0; }));
    m_bAcceptDescription = false;
    m_dialog->OnMeasure();
    EXPECT_TRUE(m_dialog->IsDepthPending());
    EXPECT_EQ(m_dialog->GetDepthText(),
              "Focus camera on the flaw and press Measure again to take a picture.");
    m_dialog->OnMeasure();
    EXPECT_EQ(m_nDescribed, 1);
    EXPECT_FALSE(m_dialog->IsDepthPending());
    EXPECT_EQ(m_dialog->GetWorkingList().GetCount(), 1);

    m_bAcceptDescription = true;
    m_dialog->OnMeasure();
    m_dialog->OnMeasure();
    m_dialog->OnOK();
    EXPECT_EQ(m_list.GetCount(), 2);
}

// Escape and the close box leave as Cancel does, without a question: the
// measurements recorded here are dropped, the caller's list is as it was.
TEST_F(LiveVideoTest, EscapeAndTheCloseBoxDropTheMeasurementsRecordedHere)
{
    for (const bool escape : {true, false})
    {
        Open(&m_list);
        ASSERT_TRUE(WaitForFrame());
        ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetDepthText().Find("Depth:") == 0; }));
        m_dialog->OnMeasure();
        m_dialog->OnMeasure();
        ASSERT_EQ(m_dialog->GetWorkingList().GetCount(), 2);
        m_boxes.Clear();
        if (escape)
        {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            m_dialog->GetEventHandler()->ProcessEvent(key);
        }
        else
        {
            m_dialog->Close();
        }
        EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().GetString();
        EXPECT_FALSE(m_dialog->IsShown());
        EXPECT_EQ(m_dialog->GetReturnCode(), IDCANCEL);
        EXPECT_FALSE(m_dialog->IsPolling());
        EXPECT_EQ(m_list.GetCount(), 1);
        m_dialog->Destroy();
        m_dialog = nullptr;
        FlushWxEvents();
    }
}

TEST_F(LiveVideoTest, ATriggerWhileTheDescriptionIsOpenTakesNoSecondMeasurement)
{
    Open(&m_list);
    ASSERT_TRUE(WaitForFrame());
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetDepthText().Find("Depth:") == 0; }));
    m_dialog->m_describe = [this](CQDMeasurement&)
    {
        ++m_nDescribed;
        CQuillonPoller::Reading triggered;
        triggered.m_bOk = true;
        triggered.m_bTriggered = true;
        triggered.m_dCapturedDepth = 0.3;
        m_dialog->OnReading(triggered);
        m_dialog->OnReading(triggered);
        return true;
    };
    m_dialog->OnMeasure();
    m_dialog->OnMeasure();
    EXPECT_EQ(m_nDescribed, 1);
    EXPECT_EQ(m_dialog->GetWorkingList().GetCount(), 2);
}

// The list losing the focus to Delete (as a click on the button gives it)
// keeps the button usable; losing it to another control greys it.
TEST_F(LiveVideoTest, DeleteStaysUsableWhenTheListGivesItTheFocus)
{
    Open(&m_list);
    wxWindow* list = m_dialog->FindWindow(CQuillonInternalDlg::IDC_LIST);
    wxWindow* remove = m_dialog->FindWindow(CQuillonInternalDlg::IDC_DELETE);
    wxWindow* other = m_dialog->FindWindow(wxID_CANCEL);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(remove, nullptr);
    ASSERT_NE(other, nullptr);
    list->SetFocus();
    FlushWxEvents();
    m_dialog->GetListWnd().OnCellClick(0, 0, 1, nullptr, nullptr, 0);
    FlushWxEvents();
    ASSERT_TRUE(remove->IsEnabled());
    remove->SetFocus();
    FlushWxEvents();
    EXPECT_TRUE(remove->IsEnabled());

    list->SetFocus();
    FlushWxEvents();
    other->SetFocus();
    FlushWxEvents();
    EXPECT_FALSE(remove->IsEnabled());
}

TEST_F(LiveVideoTest, WithoutAListTheVideoTestTouchesNone)
{
    Open(nullptr);
    ASSERT_TRUE(WaitForFrame());
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetDepthText().Find("Depth:") == 0; }));
    m_dialog->OnMeasure();
    m_dialog->OnMeasure();
    EXPECT_EQ(m_dialog->GetWorkingList().GetCount(), 1);
    m_dialog->OnOK();
    EXPECT_EQ(m_list.GetCount(), 1);
}

TEST_F(LiveVideoTest, WithoutTheCameraTheDialogSaysSoAndStaysUsable)
{
    unsetenv("CORVANE_TEST_VIDEO_DEVICE");
    Open(&m_list);
    setenv("CORVANE_TEST_VIDEO_DEVICE", "VC600 Device", 1);
    ASSERT_FALSE(m_boxes.Texts().empty());
    EXPECT_NE(m_boxes.Texts()[0].Find("video capture device"), -1);
    EXPECT_EQ(m_boxes.All()[0].caption, "No Video Capture Hardware");
    EXPECT_EQ(m_dialog->GetState(), CQuillonInternalDlg::stateStopped);
    EXPECT_FALSE(m_dialog->FindWindow(CQuillonInternalDlg::IDC_MEASURE)->IsEnabled());
    // The graph's tear-down hid the video window.
    for (const wxWindow* part :
         m_dialog->FindWindow(CQuillonInternalDlg::IDC_VIDEO_FRAME)->GetChildren())
        EXPECT_FALSE(part->IsShown());
    // The recorded measurement can still be looked at.
    m_dialog->ShowSelectedMeasurement();
    EXPECT_EQ(m_dialog->GetDepthText(), "Recorded Depth: 0.200in");
}

TEST_F(LiveVideoTest, ACameraListedAfterTheProgramStartedIsFoundWhenTheDialogOpens)
{
    // As quillon-sim --video lists its test camera while it runs.
    unsetenv("CORVANE_TEST_VIDEO_DEVICE");
    ASSERT_TRUE(CVideoDevice::RegisterTestDevice("VC600 Device"));
    Open(&m_list);
    EXPECT_EQ(m_dialog->GetState(), CQuillonInternalDlg::stateLive) << m_boxes.Last().GetString();
    m_dialog->OnCancel();
    m_dialog->Destroy();
    m_dialog = nullptr;
    ASSERT_TRUE(CVideoDevice::UnregisterTestDevice("VC600 Device"));
    Open(&m_list);
    setenv("CORVANE_TEST_VIDEO_DEVICE", "VC600 Device", 1);
    EXPECT_EQ(m_dialog->GetState(), CQuillonInternalDlg::stateStopped);
}

// A unit that goes is told once; Measure then says why it measures
// nothing; when the unit answers again the dialog finds it as it does when
// it opens, and measures again.
TEST_F(LiveVideoTest, AnUnpluggedUnitIsReportedOnceAndFoundAgainWhenItAnswers)
{
    Open(&m_list, 100);
    ASSERT_TRUE(WaitForFrame());
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetDepthText().Find("Depth:") == 0; }));
    m_dialog->OnMeasure();
    m_dialog->OnMeasure();
    ASSERT_EQ(m_dialog->GetWorkingList().GetCount(), 2);
    ASSERT_TRUE(m_boxes.Texts().empty());

    m_unit.Stop();
    // A poll without an answer shows the lost connection at once; the line
    // found gone is told a little later (on a busy machine, some polls
    // later): the wait is for that message.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return m_dialog->GetDepthText() == "Lost Connection to Quillon" &&
                   !m_boxes.Texts().empty();
        },
        15000));
    FlushWxEvents();
    // One message, then no more polls that could repeat it.
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Last().Find("Unable to send 'C' command to Quillon unit."), 0)
        << m_boxes.Last().GetString();
    EXPECT_FALSE(m_link.IsOpen());

    // Measure says why it measures nothing.
    m_dialog->OnMeasure();
    ASSERT_EQ(m_boxes.Texts().size(), 2u);
    EXPECT_NE(m_boxes.Last().Find("does not answer"), -1) << m_boxes.Last().GetString();
    EXPECT_FALSE(m_dialog->IsDepthPending());
    EXPECT_EQ(m_dialog->GetDepthText(), "Lost Connection to Quillon");

    // Plugged in again, the unit is found while the dialog stays open.
    ASSERT_TRUE(m_unit.Start());
    ASSERT_TRUE(m_unit.MapToComPort(kQuillonPort));
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetDepthText().Find("Depth:") == 0; }, 15000));
    EXPECT_TRUE(m_dialog->IsPolling());
    m_dialog->OnMeasure();
    m_dialog->OnMeasure();
    EXPECT_EQ(m_dialog->GetWorkingList().GetCount(), 3);
    EXPECT_EQ(m_boxes.Texts().size(), 2u);
    m_dialog->OnOK();
    EXPECT_EQ(m_list.GetCount(), 3);
}

// Dragging the LED slider sends the level as it goes; letting go sends it
// and has the unit store it with one "J".
TEST_F(LiveVideoTest, ADragOfTheLedSliderStoresTheLevelOnce)
{
    Open(&m_list);
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetDepthText().Find("Depth:") == 0; }, 15000));
    wxSlider* slider = m_dialog->GetLedSlider();
    ASSERT_EQ(slider->GetValue(), slider->GetMax());
    const int levelsBefore =
        m_unit.Inspect([](const QuillonModel& unit) { return unit.LevelCount(); });
    ASSERT_EQ(m_unit.Inspect([](const QuillonModel& unit) { return unit.StoreCount(); }), 0);

    // From the thumb at the right end to the middle, in steps.
    const wxRect place = slider->GetScreenRect();
    const int y = place.GetTop() + place.GetHeight() / 3;
    wxUIActionSimulator mouse;
    mouse.MouseMove(place.GetRight() - 8, y);
    FlushWxEvents();
    mouse.MouseDown();
    for (int x = place.GetRight() - 16; x > place.GetLeft() + place.GetWidth() / 2; x -= 16)
    {
        mouse.MouseMove(x, y);
        FlushWxEvents();
    }
    mouse.MouseUp();
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            FlushWxEvents();
            return m_unit.Inspect([](const QuillonModel& unit) { return unit.StoreCount(); }) > 0;
        }));
    // Whatever else is still on its way arrives meanwhile.
    wxMilliSleep(600);
    FlushWxEvents();
    wxMilliSleep(600);
    const int level = slider->GetValue();
    EXPECT_LT(level, slider->GetMax());
    EXPECT_EQ(m_unit.Inspect([](const QuillonModel& unit) { return unit.StoreCount(); }), 1);
    EXPECT_GE(m_unit.Inspect([](const QuillonModel& unit) { return unit.LevelCount(); }),
              levelsBefore + 2);
    // The unit's drive runs the other way from the slider.
    EXPECT_EQ(m_unit.Inspect([](const QuillonModel& unit) { return unit.StoredLedDrive(); }),
              CQuillonLink::kMaxLevel - level);
    EXPECT_EQ(m_unit.Inspect([](const QuillonModel& unit) { return unit.LedDrive(); }),
              CQuillonLink::kMaxLevel - level);
}

// Measure holds the depth the unit reads now, not the last poll's.
TEST_F(LiveVideoTest, MeasureTakesAFreshReading)
{
    Open(&m_list);
    ASSERT_TRUE(WaitForFrame());
    m_unit.Configure([](QuillonModel& unit) { unit.SetDepthInches(0.25); });
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetDepthText() == "Depth: 0.250in"; }));
    // No poll reaches the dialog between the change and the press.
    m_unit.Configure([](QuillonModel& unit) { unit.SetDepthInches(0.4); });
    m_dialog->OnMeasure();
    m_dialog->OnMeasure();
    const CQDMeasurementList& working = m_dialog->GetWorkingList();
    ASSERT_EQ(working.GetCount(), 2);
    const CQDMeasurement* last = nullptr;
    for (POSITION each = working.GetHeadPosition(); each != nullptr;)
        last = working.GetNextMeasurement(each);
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(last->m_depth, 0.4, 0.002);
}

// Without a unit at all the depth text stays empty, a recorded
// measurement selected included, and Measure says why nothing is measured.
TEST_F(LiveVideoTest, WithoutAUnitTheDepthTextStaysEmptyAndMeasureSaysWhy)
{
    m_unit.Stop();
    Open(&m_list);
    ASSERT_EQ(m_dialog->GetState(), CQuillonInternalDlg::stateLive) << m_boxes.Last().GetString();
    m_boxes.Clear();
    m_dialog->OnMeasure();
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_NE(m_boxes.Last().Find("no Quillon unit answered"), -1) << m_boxes.Last().GetString();
    EXPECT_FALSE(m_dialog->IsDepthPending());
    EXPECT_EQ(m_dialog->GetDepthText(), "");
    m_dialog->ShowSelectedMeasurement();
    EXPECT_EQ(m_dialog->GetDepthText(), "");
}
} // namespace
