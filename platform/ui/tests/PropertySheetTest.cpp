/*
 * Checks CPropertySheet in wizard and tabbed modes, using pages that each bind one edit to an int
 * validated to 1..9. StepPage logs each activation and each OK into the global g_log and sets the
 * wizard buttons from its mask on activation. Tests steer its OnWizardNext and OnQueryCancel
 * results through public fields. Each test queues its checks with CallAfterModal so they run
 * inside the sheet's modal loop, presses the sheet's buttons from code, and ends the loop with
 * Finish, OK or Cancel. DoModal's result and the log are checked afterwards.
 */
#include "ui/PropertySheet.h"
#include "base/ScriptedMessageBoxes.h"
#include "ui/DataExchange.h"
#include "ui/PropertyPage.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kValueEdit = 1500;

// Shared by every StepPage, so the order of events across pages shows up in one list; SetUp clears
// it.
std::vector<std::string> g_log;

class StepPage : public CPropertyPage
{
public:
    StepPage(const wxString& caption, int pageId, DWORD buttons)
        : CPropertyPage(caption, pageId), m_buttons(buttons)
    {
    }
    int m_value = 1;
    // Returned from OnWizardNext. 0 moves to the next page in order, and a page id jumps to that
    // page, as 203 does below.
    LRESULT m_next = 0;
    // Returned from OnQueryCancel; FALSE keeps the sheet open when Cancel is pressed.
    BOOL m_allowCancel = TRUE;

    BOOL OnSetActive() override
    {
        g_log.push_back("active " + GetCaption().ToStdString());
        // Tabbed sheets pass a mask of 0 and skip this; only wizard sheets apply it.
        if (GetSheet()->IsWizard())
            GetSheet()->SetWizardButtons(m_buttons);
        return TRUE;
    }
    LRESULT OnWizardNext() override { return m_next; }
    BOOL OnQueryCancel() override { return m_allowCancel; }
    void OnOK() override { g_log.push_back("ok " + GetCaption().ToStdString()); }

protected:
    // Creates the edit that DoDataExchange finds by kValueEdit, so any exchange needs the page
    // built first.
    void OnCreatePage() override
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Value (1 to 9):"), 0, wxALL, 6);
        sizer->Add(new wxTextCtrl(this, kValueEdit, ""), 0, wxALL, 6);
        SetSizer(sizer);
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kValueEdit, m_value);
        DDV_MinMaxInt(pDX, m_value, 1, 9);
    }

private:
    DWORD m_buttons;
};

wxTextCtrl* ValueEdit(CPropertyPage* page)
{
    return static_cast<wxTextCtrl*>(page->FindWindow(kValueEdit));
}

class PropertySheetTest : public testing::Test
{
protected:
    void SetUp() override { g_log.clear(); }
    ScriptedMessageBoxes m_boxes;
};

TEST_F(PropertySheetTest, WizardStepsWithItsButtonMasks)
{
    CPropertySheet sheet(nullptr, "Calibration Wizard");
    sheet.SetWizardMode();
    auto* first = sheet.AddPage(std::make_unique<StepPage>("Prepare", 201, PSWIZB_NEXT));
    auto* second =
        sheet.AddPage(std::make_unique<StepPage>("Probe", 202, PSWIZB_BACK | PSWIZB_NEXT));
    auto* last = sheet.AddPage(
        std::make_unique<StepPage>("Record", 203, PSWIZB_BACK | PSWIZB_DISABLEDFINISH));

    INT_PTR result = 0;
    // Queued before DoModal so that it runs once the modal loop is up. It must end the loop
    // itself, or DoModal never returns.
    CallAfterModal(
        [&]
        {
            EXPECT_EQ(sheet.GetActivePage(), first);
            EXPECT_FALSE(sheet.GetBackButton()->IsEnabled());
            EXPECT_TRUE(sheet.GetNextButton()->IsShown());

            // A value refused on leaving keeps the page.
            ValueEdit(first)->ChangeValue("12");
            // Next validates the page before leaving it. 12 fails 1..9, so the page stays and the
            // range message is shown.
            sheet.PressNext();
            EXPECT_EQ(sheet.GetActivePage(), first);
            EXPECT_EQ(m_boxes.Last(), "Please enter an integer between 1 and 9.");
            ValueEdit(first)->ChangeValue("4");
            // The page may jump to any page by its id.
            first->m_next = 203;
            sheet.PressNext();
            EXPECT_EQ(sheet.GetActivePage(), last);
            EXPECT_EQ(sheet.GetHeading()->GetLabel(), "Record") << "the page's caption over it";
            EXPECT_EQ(first->m_value, 4);

            // Disabled Finish: shown in place of Next, but not pressable.
            EXPECT_FALSE(sheet.GetNextButton()->IsShown());
            EXPECT_TRUE(sheet.GetFinishButton()->IsShown());
            EXPECT_FALSE(sheet.GetFinishButton()->IsEnabled());
            // Pressing a disabled Finish does nothing, and the sheet stays modal.
            sheet.PressFinish();
            EXPECT_TRUE(sheet.IsModal());

            // Back goes to the page before in the sheet's order (Probe), not to the page the jump
            // came from (Prepare), as the log's third entry confirms.
            sheet.PressBack();
            EXPECT_EQ(sheet.GetActivePage(), second);
            second->m_allowCancel = FALSE;
            // Cancel is refused because Probe's OnQueryCancel now returns FALSE.
            sheet.PressCancel();
            EXPECT_TRUE(sheet.IsModal());
            sheet.PressNext();
            // Replaces Record's disabled-Finish mask so that Finish can end the loop with
            // ID_WIZFINISH.
            sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
            EXPECT_TRUE(sheet.GetFinishButton()->IsEnabled());
            sheet.PressFinish();
        });
    result = sheet.DoModal();
    EXPECT_EQ(result, ID_WIZFINISH);
    // The log has no "ok" entries: finishing the wizard calls no page's OnOK here.
    EXPECT_EQ(g_log, (std::vector<std::string>{"active Prepare", "active Record", "active Probe",
                                               "active Record"}));
}

TEST_F(PropertySheetTest, TabbedSheetEndsWithOkOnEveryPage)
{
    CPropertySheet sheet(nullptr, "PSI Visual Cylinder Inspection Evaluation Form");
    auto* general = sheet.AddPage(std::make_unique<StepPage>("General", 0, 0));
    sheet.AddPage(std::make_unique<StepPage>("External", 0, 0));
    CallAfterModal(
        [&]
        {
            // 0 is below the range, so both OK and switching pages are refused while the active
            // page holds it.
            ValueEdit(general)->ChangeValue("0");
            sheet.PressOK();
            EXPECT_TRUE(sheet.IsModal()) << "the active page refused its value";
            EXPECT_FALSE(sheet.SetActivePage(1));
            ValueEdit(general)->ChangeValue("3");
            EXPECT_TRUE(sheet.SetActivePage(1));
            sheet.PressOK();
        });
    // After OK, each page's OnOK runs in page order, following the activation of the visited
    // External page.
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(general->m_value, 3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"active General", "active External", "ok General",
                                               "ok External"}));
}

// A page of a fixed size.
class SizedPage : public CPropertyPage
{
public:
    // The page's only content is its minimum size, which the sheet must use when sizing its page
    // area.
    SizedPage(int pageId, wxSize size) : CPropertyPage("Sized", pageId), m_size(size) {}

protected:
    void OnCreatePage() override { SetMinSize(m_size); }

private:
    wxSize m_size;
};

TEST_F(PropertySheetTest, WizardIsAsLargeAsItsLargestPage)
{
    // One page wide and low, one narrow and high: the page area takes the
    // largest of each, not the heights added up, and keeps it on every page.
    const wxSize wide(520, 120);
    const wxSize high(240, 300);
    CPropertySheet sheet(nullptr, "Wizard");
    sheet.SetWizardMode();
    auto* first = sheet.AddPage(std::make_unique<SizedPage>(1, wide));
    auto* second = sheet.AddPage(std::make_unique<SizedPage>(2, high));
    wxSize firstArea;
    wxSize secondArea;
    wxSize firstSheet;
    CallAfterModal(
        [&]
        {
            // Pending layout events are flushed before measuring, so the sizes are settled.
            FlushWxEvents();
            firstArea = first->GetSize();
            firstSheet = sheet.GetSize();
            sheet.SetWizardButtons(PSWIZB_NEXT);
            sheet.PressNext();
            FlushWxEvents();
            secondArea = second->GetSize();
            EXPECT_EQ(sheet.GetSize(), firstSheet);
            sheet.PressCancel();
        });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(firstArea, wxSize(520, 300));
    EXPECT_EQ(secondArea, firstArea);
    // A sheet height under 420, that is 300 + 120, shows the page heights were not added together.
    EXPECT_LT(firstSheet.y, 300 + 120) << "the page heights were added up";
}

// Saves the second wizard page, with Back enabled, to the screenshot directory, then cancels.
TEST_F(PropertySheetTest, Screenshot)
{
    CPropertySheet sheet(nullptr, "Wizard");
    sheet.SetWizardMode();
    sheet.AddPage(std::make_unique<StepPage>("One", 1, PSWIZB_NEXT));
    sheet.AddPage(std::make_unique<StepPage>("Two", 2, PSWIZB_BACK | PSWIZB_FINISH));
    CallAfterModal(
        [&]
        {
            sheet.PressNext();
            EXPECT_TRUE(sheet.GetBackButton()->IsEnabled());
            ShowAndSettle(&sheet);
            EXPECT_TRUE(SaveWindowScreenshot(&sheet, CORVANE_SCREENSHOT_DIR "/wizard.png"));
            sheet.PressCancel();
        });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

} // namespace
