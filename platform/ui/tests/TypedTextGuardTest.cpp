#include "ui/TypedTextGuard.h"

#include "base/ScriptedMessageBoxes.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <optional>

namespace
{
const wxString kTokyo = wxString::FromUTF8("\xE6\x9D\xB1\xE4\xBA\xAC");

class TypedTextGuardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "typed text");
        m_edit = new wxTextCtrl(m_frame, wxID_ANY, "");
        m_lines =
            new wxTextCtrl(m_frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
        m_combo = new wxComboBox(m_frame, wxID_ANY, "");
        m_guard.emplace();
    }
    void TearDown() override
    {
        m_guard.reset();
        m_frame->Destroy();
        FlushWxEvents();
    }

    ScriptedMessageBoxes m_boxes;
    std::optional<TypedTextGuard> m_guard;
    wxFrame* m_frame = nullptr;
    wxTextCtrl* m_edit = nullptr;
    wxTextCtrl* m_lines = nullptr;
    wxComboBox* m_combo = nullptr;
};
} // namespace

// Typed or pasted into any kind of field, characters the code page lacks
// are taken out again once the toolkit has put them in; the rest stays with the cursor where it
// was, and one message names what was refused. Text the code page holds passes without a word.
TEST_F(TypedTextGuardTest, FieldsRefuseWhatTheCodePageCannotHold)
{
    for (wxTextEntry* field :
         {static_cast<wxTextEntry*>(m_edit), static_cast<wxTextEntry*>(m_lines),
          static_cast<wxTextEntry*>(m_combo)})
    {
        m_boxes.Clear();
        field->SetValue(wxString::FromUTF8("M\xC3\xBCller \xE2\x82\xAC"));
        FlushWxEvents();
        EXPECT_EQ(field->GetValue(), wxString::FromUTF8("M\xC3\xBCller \xE2\x82\xAC"));
        EXPECT_EQ(m_boxes.Count(), 0u);

        field->SetValue("Tokyo Gas");
        field->SetInsertionPoint(6);
        field->WriteText(kTokyo + "-" + kTokyo);
        FlushWxEvents();
        EXPECT_EQ(field->GetValue(), "Tokyo -Gas");
        EXPECT_EQ(field->GetInsertionPoint(), 7);
        ASSERT_EQ(m_boxes.Count(), 1u);
        EXPECT_EQ(m_boxes.Last().Find("These characters cannot be stored, so they were not "
                                      "taken: U+6771, U+4EAC."),
                  0)
            << m_boxes.Last().GetString();
    }
}

// What a field can store becomes no message; the record editors' pages ask
// the same of the texts they read.
TEST_F(TypedTextGuardTest, RefusesTextTellsOnlyOfCharactersThatWouldBeLost)
{
    EXPECT_FALSE(TypedTextGuard::RefusesText("ACME Diving"));
    EXPECT_EQ(m_boxes.Count(), 0u);
    EXPECT_TRUE(TypedTextGuard::RefusesText("Osaka " + kTokyo + kTokyo));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_NE(m_boxes.Last().Find("U+6771, U+4EAC."), -1) << m_boxes.Last().GetString();
}
