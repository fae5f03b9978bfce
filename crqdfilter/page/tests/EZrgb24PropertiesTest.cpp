/*
 * Tests the property page against a real CEZrgb24 used as its settings interface. Each test builds
 * a fresh page, connects and activates it as ShowPage would, then drives it by setting control
 * values and by sending the events that clicks would send. The assertions read back the filter's
 * stored settings, so they show what actually crossed the interface and when.
 */
#include "crqdfilter/page/EZrgb24Properties.h"

#include "crqdfilter/EZrgb24.h"
#include "crqdfilter/FilterIds.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace
{

class PropertyPageTest : public testing::Test
{
protected:
    void SetUp() override { m_page = new CEZrgb24Properties(nullptr); }
    void TearDown() override
    {
        // wx deletes a destroyed top-level window later, during event processing, so the pending
        // events are flushed before the next test starts.
        m_page->Destroy();
        FlushWxEvents();
    }

    // FindWindow with wxDynamicCast gives null for a missing id or for a control of another class;
    // ASSERT_NE in the layout test catches that.
    wxRadioButton* Radio(int id) { return wxDynamicCast(m_page->FindWindow(id), wxRadioButton); }
    wxTextCtrl* Edit(int id) { return wxDynamicCast(m_page->FindWindow(id), wxTextCtrl); }
    wxButton* Apply() { return wxDynamicCast(m_page->FindWindow(wxID_APPLY), wxButton); }

    // What a click on a radio button does: check it and tell the page.
    void Click(int id)
    {
        // SetValue alone sends no wxEVT_RADIOBUTTON, so the event a real click would send is built
        // and processed by hand.
        Radio(id)->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(Radio(id));
        event.SetInt(1);
        Radio(id)->GetEventHandler()->ProcessEvent(event);
    }

    // Only the visible effect buttons are scanned; the hidden button has no effect id, so "none
    // checked" shows up as an empty list.
    std::vector<int> CheckedEffects()
    {
        std::vector<int> checked;
        for (int id = IDC_EMBOSS; id <= IDC_NONE; ++id)
            if (Radio(id)->GetValue())
                checked.push_back(id);
        return checked;
    }

    EffectSettings Settings() { return m_filter.GetSettings(); }

    // The filter is the settings object the page connects to; as a member it outlives every use
    // the page makes of it in a test.
    CEZrgb24 m_filter;
    CEZrgb24Properties* m_page = nullptr;
};

} // namespace

TEST_F(PropertyPageTest, HasTheEffectButtonsEditsAndTitle)
{
    EXPECT_EQ(m_page->GetTitle(), "Special Effects");
    // The ids are written as numbers, so the test also pins the effect id values themselves, from
    // 1002 (Emboss) to 1012 (No Effects).
    const std::pair<int, const char*> buttons[] = {
        {1010, "Red"},    {1009, "Green"},         {1008, "Blue"},       {1007, "Darken"},
        {1006, "XOR"},    {1005, "Posterize"},     {1004, "Blur"},       {1003, "Grey"},
        {1002, "Emboss"}, {1011, "White Balance"}, {1012, "No Effects"},
    };
    for (const auto& [id, text] : buttons)
    {
        ASSERT_NE(Radio(id), nullptr) << id;
        EXPECT_EQ(Radio(id)->GetLabel(), text);
        EXPECT_TRUE(Radio(id)->IsShown());
    }
    // These are the three white-balance edits.
    for (int id : {1013, 1014, 1015})
        EXPECT_NE(Edit(id), nullptr) << id;
    // Left column above each other, right column beside it.
    EXPECT_LT(Radio(1010)->GetPosition().y, Radio(1009)->GetPosition().y);
    EXPECT_LT(Radio(1010)->GetPosition().x, Radio(1005)->GetPosition().x);
    EXPECT_LT(Radio(1005)->GetPosition().x, Edit(1013)->GetPosition().x);
}

TEST_F(PropertyPageTest, ShowsTheCurrentSettings)
{
    // Values unlike the defaults, so every control shows what OnActivate wrote.
    m_filter.SetFilterSettings(IDC_BLUR, 11, 22, 33);
    ASSERT_EQ(m_page->OnConnect(&m_filter), S_OK);
    ASSERT_EQ(m_page->OnActivate(), S_OK);
    EXPECT_EQ(Edit(IDC_WBRED)->GetValue(), "11");
    EXPECT_EQ(Edit(IDC_WBGREEN)->GetValue(), "22");
    EXPECT_EQ(Edit(IDC_WBBLUE)->GetValue(), "33");
    EXPECT_EQ(CheckedEffects(), std::vector<int>{IDC_BLUR});
    // Filling the controls in OnActivate must not mark the page dirty.
    EXPECT_FALSE(m_page->IsPageDirty());
    EXPECT_FALSE(Apply()->IsEnabled());
}

TEST_F(PropertyPageTest, ChangesAreWrittenBackThroughTheInterface)
{
    ASSERT_EQ(m_page->OnConnect(&m_filter), S_OK);
    m_page->OnActivate();
    // The click alone marks the page dirty and enables Apply.
    Click(IDC_WHITEBALANCE);
    EXPECT_TRUE(m_page->IsPageDirty());
    EXPECT_TRUE(Apply()->IsEnabled());
    Edit(IDC_WBBLUE)->SetValue("280");
    // Nothing reaches the filter before Apply.
    EXPECT_EQ(Settings().effect, IDC_RED);

    ASSERT_EQ(m_page->OnApplyChanges(), S_OK);
    const EffectSettings s = Settings();
    EXPECT_EQ(s.effect, IDC_WHITEBALANCE);
    // Red and green were never edited and keep the filter's defaults of 255.
    EXPECT_EQ(s.red, 255);
    EXPECT_EQ(s.green, 255);
    EXPECT_EQ(s.blue, 280);
    EXPECT_FALSE(m_page->IsPageDirty());
    EXPECT_FALSE(Apply()->IsEnabled());
}

TEST_F(PropertyPageTest, ApplyButtonAndOkApply)
{
    ASSERT_EQ(m_page->OnConnect(&m_filter), S_OK);
    m_page->OnActivate();
    Click(IDC_EMBOSS);
    // The Apply button's event goes through OnApply, which writes at once.
    wxCommandEvent apply(wxEVT_BUTTON, wxID_APPLY);
    apply.SetEventObject(Apply());
    Apply()->GetEventHandler()->ProcessEvent(apply);
    EXPECT_EQ(Settings().effect, IDC_EMBOSS);

    Edit(IDC_WBRED)->SetValue("128");
    // Apply had cleared the dirty flag; the edit just above set it again, and that is the only
    // reason OK writes red = 128.
    wxButton* ok = wxDynamicCast(m_page->FindWindow(wxID_OK), wxButton);
    wxCommandEvent okEvent(wxEVT_BUTTON, wxID_OK);
    okEvent.SetEventObject(ok);
    ok->GetEventHandler()->ProcessEvent(okEvent);
    EXPECT_EQ(Settings().red, 128);
}

TEST_F(PropertyPageTest, EditTextsAreReadLikeAtoi)
{
    ASSERT_EQ(m_page->OnConnect(&m_filter), S_OK);
    m_page->OnActivate();
    // Each case goes through OnApplyChanges: "abc" and "" give 0, "  42xyz" stops at the x, and
    // values beyond the int range are held at INT_MAX or INT_MIN.
    const std::pair<const char*, int> cases[] = {
        {"abc", 0},
        {"  42xyz", 42},
        {"-5", -5},
        {"+7", 7},
        {"", 0},
        {"300", 300},
        {"99999999999999", INT_MAX},
        {"-99999999999999", INT_MIN},
    };
    for (const auto& [text, value] : cases)
    {
        Edit(IDC_WBGREEN)->SetValue(wxString::FromUTF8(text));
        ASSERT_EQ(m_page->OnApplyChanges(), S_OK);
        EXPECT_EQ(Settings().green, value) << text;
    }
}

TEST_F(PropertyPageTest, UnknownEffectChecksNoButtonAndStays)
{
    // 4711 is outside the effect ids, so no visible button can show it.
    m_filter.SetFilterSettings(4711, 1, 2, 3);
    ASSERT_EQ(m_page->OnConnect(&m_filter), S_OK);
    m_page->OnActivate();
    EXPECT_TRUE(CheckedEffects().empty());
    ASSERT_EQ(m_page->OnApplyChanges(), S_OK);
    // ReadControls finds no checked effect button and leaves the effect as it was read, so Apply
    // keeps 4711.
    EXPECT_EQ(Settings().effect, 4711);
}

TEST_F(PropertyPageTest, DeactivateReadsTheControlsWithoutApplying)
{
    ASSERT_EQ(m_page->OnConnect(&m_filter), S_OK);
    m_page->OnActivate();
    Click(IDC_GREY);
    // Deactivation reads the controls but writes nothing, so the filter still has its starting
    // IDC_RED.
    EXPECT_EQ(m_page->OnDeactivate(), S_OK);
    EXPECT_EQ(Settings().effect, IDC_RED);
    // A change after deactivation no longer marks the page.
    ASSERT_EQ(m_page->OnApplyChanges(), S_OK);
    Edit(IDC_WBRED)->SetValue("5");
    EXPECT_FALSE(m_page->IsPageDirty());
    // OnApplyChanges read the controls again while Grey was still checked, so Grey reached the
    // filter.
    EXPECT_EQ(Settings().effect, IDC_GREY);
}

TEST_F(PropertyPageTest, WithoutSettingsInterface)
{
    // A null interface is refused, and with nothing connected OnApplyChanges refuses too; ShowPage
    // returns wxID_NONE without showing anything.
    EXPECT_EQ(m_page->OnConnect(nullptr), E_POINTER);
    EXPECT_EQ(m_page->OnApplyChanges(), E_POINTER);
    EXPECT_EQ(CEZrgb24Properties::ShowPage(nullptr, nullptr), wxID_NONE);
}
