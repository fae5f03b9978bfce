#include "base/MessageBox.h"
#include "base/WaitCursor.h"
#include "ui/MessageBoxDialog.h"
#include "ui/UiThread.h"
#include "ui/WxMessageBoxHandler.h"
#include "ui/WxText.h"
#include "ui/WxWaitCursorHandler.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{

// Answers every box that appears on the UI thread with what `decide` says,
// checking from a timer so that it also reaches boxes shown for workers.
class BoxAnswerer : public wxTimer
{
public:
    explicit BoxAnswerer(std::function<int(CMessageBoxDialog&)> decide)
        : m_decide(std::move(decide))
    {
        Start(10);
    }
    void Notify() override
    {
        CMessageBoxDialog* box = CMessageBoxDialog::GetActive();
        if (box == nullptr || !box->IsModal())
            return;
        m_onUiThread = IsUiThread();
        ++m_answered;
        // 0: the decision answered the box itself.
        if (const int answer = m_decide(*box); answer != 0)
            box->Answer(answer);
    }
    int Answered() const { return m_answered; }
    bool OnUiThread() const { return m_onUiThread; }

private:
    std::function<int(CMessageBoxDialog&)> m_decide;
    std::atomic<int> m_answered{0};
    std::atomic<bool> m_onUiThread{false};
};

class MessageBoxTest : public testing::Test
{
protected:
    void SetUp() override { InstallWxMessageBoxHandler(); }
    void TearDown() override { UninstallWxMessageBoxHandler(); }
};

TEST_F(MessageBoxTest, ButtonSetsDefaultsAndEscapeFollowTheStyle)
{
    struct Case
    {
        UINT type;
        std::vector<int> buttons;
        int defaultId;
        int escape;
    };
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE, 0},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDYES, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, 0},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
        // A default button the box does not have falls back to the first.
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES, 0},
    };
    for (const Case& c : cases)
    {
        CMessageBoxDialog box(nullptr, "Text", "Caption", c.type);
        EXPECT_EQ(box.GetButtonIds(), c.buttons) << c.type;
        EXPECT_EQ(box.GetDefaultButtonId(), c.defaultId) << c.type;
        EXPECT_EQ(box.GetEscapeAnswer(), c.escape) << c.type;
    }
}

TEST_F(MessageBoxTest, TheMessageShowsEveryCharacterItHolds)
{
    // Short enough to stay on one line.
    const CString text = "Not '~`!@\"#$%^&*()\\/?+=|'.";
    CMessageBoxDialog box(nullptr, text, "Caption", MB_OK);
    const wxStaticText* shown = nullptr;
    for (const wxWindow* child : box.GetChildren())
        if (const auto* label = dynamic_cast<const wxStaticText*>(child))
            shown = label;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetLabelText(), ToWx(text));
}

TEST_F(MessageBoxTest, AnswerFromTheUiThreadIsTheButtonPressed)
{
    CString caption;
    BoxAnswerer answerer(
        [&](CMessageBoxDialog& box)
        {
            caption = FromWx(box.GetTitle());
            return IDNO;
        });
    EXPECT_EQ(AfxMessageBox("Save changes to Untitled.crv?", MB_YESNOCANCEL | MB_ICONQUESTION),
              IDNO);
    EXPECT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(caption, AfxGetAppName());
}

TEST_F(MessageBoxTest, EscapeAnswersCancelOrNothing)
{
    int ignored = 0;
    BoxAnswerer answerer(
        [&](CMessageBoxDialog& box)
        {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            key.SetEventObject(&box);
            box.ProcessWindowEvent(key);
            if (!box.IsModal())
                return 0;
            // Escape did nothing: the box is still up.
            ++ignored;
            return IDYES;
        });
    EXPECT_EQ(AfxMessageBox("Go on?", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(AfxMessageBox("Done.", MB_OK), IDOK);
    EXPECT_EQ(AfxMessageBox("Go on?", MB_YESNO), IDYES);
    EXPECT_EQ(ignored, 1);
}

TEST_F(MessageBoxTest, WorkerThreadWaitsForTheBoxOnTheUiThread)
{
    BoxAnswerer answerer([](CMessageBoxDialog&) { return IDRETRY; });
    std::atomic<int> answer{0};
    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            answer = AfxMessageBox("No response from the unit.", MB_RETRYCANCEL | MB_ICONSTOP);
            done = true;
        });
    for (int i = 0; i < 500 && !done; ++i)
    {
        FlushWxEvents();
        wxMilliSleep(5);
    }
    worker.join();
    EXPECT_EQ(answer, IDRETRY);
    EXPECT_TRUE(answerer.OnUiThread());
}

TEST_F(MessageBoxTest, WorkerGoesOnAfterHandingOverAnOkBox)
{
    BoxAnswerer answerer([](CMessageBoxDialog&) { return IDOK; });
    // The worker ends before the UI thread has even looked at its box, as
    // it must when the UI thread is waiting for it.
    std::thread worker([] { EXPECT_EQ(AfxMessageBox("Lost communication.", MB_ICONSTOP), IDOK); });
    worker.join();
    EXPECT_EQ(answerer.Answered(), 0);
    for (int i = 0; i < 200 && answerer.Answered() == 0; ++i)
    {
        FlushWxEvents();
        wxMilliSleep(5);
    }
    EXPECT_EQ(answerer.Answered(), 1) << "the box is still shown";
}

// The busy cursor is on exactly while a wait is under way: nested waits,
// a box shown in the middle of one (it is still answered), and a worker's
// wait whose change reaches the UI thread after the UI thread's own.
TEST_F(MessageBoxTest, TheBusyCursorFollowsTheWaitsOfEveryThread)
{
    InstallWxWaitCursorHandler();
    {
        const CWaitCursor outer;
        EXPECT_TRUE(wxIsBusy());
        {
            const CWaitCursor inner;
        }
        EXPECT_TRUE(wxIsBusy());
        BoxAnswerer answerer([](CMessageBoxDialog&) { return IDOK; });
        EXPECT_EQ(AfxMessageBox("The step is done.", MB_OKCANCEL), IDOK);
        EXPECT_TRUE(wxIsBusy());
    }
    EXPECT_FALSE(wxIsBusy());

    std::atomic<bool> begun{false};
    std::atomic<bool> end{false};
    std::thread worker(
        [&]
        {
            const CWaitCursor wait;
            begun = true;
            while (!end)
                wxMilliSleep(1);
        });
    while (!begun)
        wxMilliSleep(1);
    {
        const CWaitCursor own;
        EXPECT_TRUE(wxIsBusy());
        end = true;
        worker.join();
    }
    FlushWxEvents();
    ProcessUiCalls();
    EXPECT_FALSE(wxIsBusy());

    // A worker's wait alone shows once the UI thread has taken the change.
    begun = false;
    end = false;
    worker = std::thread(
        [&]
        {
            const CWaitCursor wait;
            begun = true;
            while (!end)
                wxMilliSleep(1);
        });
    while (!begun)
        wxMilliSleep(1);
    ProcessUiCalls();
    EXPECT_TRUE(wxIsBusy());
    end = true;
    worker.join();
    ProcessUiCalls();
    EXPECT_FALSE(wxIsBusy());
    UninstallWxWaitCursorHandler();
}

TEST_F(MessageBoxTest, Screenshot)
{
    CMessageBoxDialog box(nullptr,
                          "Please enter the serial number, this field is mandatory. A longer "
                          "text wraps inside the box instead of making it as wide as the screen.",
                          "Corvane", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    ShowAndSettle(&box);
    EXPECT_TRUE(SaveWindowScreenshot(&box, CORVANE_SCREENSHOT_DIR "/messagebox.png"));
}

} // namespace

TEST_F(MessageBoxTest, ABoxOpensOverTheModalDialogItWasRaisedFrom)
{
    // A box owned by the main window would open behind a dialog that runs
    // over it, out of the user's reach.
    wxFrame main(nullptr, wxID_ANY, "Main");
    main.Show();
    wxDialog dialog(&main, wxID_ANY, "Store");
    wxWindow* owner = nullptr;
    BoxAnswerer answerer(
        [&](CMessageBoxDialog& box)
        {
            owner = box.GetParent();
            return IDOK;
        });
    CallAfterModal(
        [&]
        {
            AfxMessageBox("Error storing hydro test results in the database.");
            dialog.EndModal(wxID_CANCEL);
        });
    dialog.ShowModal();
    EXPECT_EQ(owner, &dialog);
}
