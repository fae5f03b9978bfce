/*
 * Checks the dialog data exchange layer against a frame of text fields, a combo box and a check
 * box, each found again by a numeric id. Each test passes an exchange callback to UpdateData in
 * one direction. Save reads controls into variables and validates them. Load writes variables into
 * controls. The ScriptedMessageBoxes member records each message box's text and type instead of
 * showing it, so tests check both the exact refusal message and the returned success flag. The
 * last test drives the same exchange through a CDialog subclass's OnInitDialog and OnOK.
 */
#include "ui/DataExchange.h"
#include "base/ScriptedMessageBoxes.h"
#include "ui/Dialog.h"
#include "ui/testing/WxTestSupport.h"
#include "ui/WxText.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <memory>

namespace
{

// Control ids on the fixture frame; Edit and Combo look them up with FindWindow, so each must be
// unique within m_frame.
constexpr int kEditInt = 1001;
constexpr int kEditDouble = 1002;
constexpr int kEditText = 1003;
constexpr int kCombo = 1004;
constexpr int kCheck = 1005;
constexpr int kEditUInt = 1006;

class DataExchangeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "exchange");
        // The edits start empty; each test puts in the text it needs with ChangeValue.
        for (int id : {kEditInt, kEditDouble, kEditText, kEditUInt})
            new wxTextCtrl(m_frame, id, "");
        // Two items begin with "acme" regardless of case, so the combo test can tell the first
        // prefix match from a whole-text match.
        const wxString items[] = {"ACME Diving", "Blue Water", "acme two"};
        new wxComboBox(m_frame, kCombo, "", wxDefaultPosition, wxDefaultSize, 3, items);
        new wxCheckBox(m_frame, kCheck, "check");
    }
    void TearDown() override { m_frame->Destroy(); }

    // The static_cast assumes the id names a wxTextCtrl; the ids in the loop above are the only
    // ones created as text controls.
    wxTextCtrl* Edit(int id) { return static_cast<wxTextCtrl*>(m_frame->FindWindow(id)); }
    wxComboBox* Combo() { return static_cast<wxComboBox*>(m_frame->FindWindow(kCombo)); }

    // Runs the exchange from controls into variables and returns false as soon as any DDX or DDV
    // step refuses a value.
    bool Save(const std::function<void(CDataExchange*)>& exchange)
    {
        return UpdateData(m_frame, true, exchange);
    }
    bool Load(const std::function<void(CDataExchange*)>& exchange)
    {
        return UpdateData(m_frame, false, exchange);
    }

    wxFrame* m_frame = nullptr;
    // Collects every message box shown during a test; cases call Clear so that Count and Last
    // describe only the current input.
    ScriptedMessageBoxes m_boxes;
};

TEST_F(DataExchangeTest, IntegersParseAsTheFrameworkDoes)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    // Leading and trailing blanks and a leading sign are accepted. Empty or blank text, trailing
    // letters, a decimal point, an inner space, or a value past int's range is refused. INT_MIN
    // shows that the bottom of the range is inclusive: "-2147483648" parses, while "99999999999"
    // overflows.
    const Case cases[] = {
        {"12", true, 12},
        {"  -7\t", true, -7},
        {"+5", true, 5},
        {"0", true, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"12a", false, 0},
        {"1.5", false, 0},
        {"1 2", false, 0},
        {"99999999999", false, 0},
        {"-2147483648", true, INT_MIN},
    };
    for (const Case& c : cases)
    {
        m_boxes.Clear();
        Edit(kEditInt)->ChangeValue(c.text);
        // 4242 is a sentinel: a refused save must leave it exactly as it was.
        int value = 4242;
        EXPECT_EQ(Save([&](CDataExchange* pDX) { DDX_Text(pDX, kEditInt, value); }), c.ok)
            << c.text;
        if (c.ok)
        {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(m_boxes.Count(), 0u);
        }
        else
        {
            EXPECT_EQ(value, 4242) << "a refused value leaves the member alone";
            ASSERT_EQ(m_boxes.Count(), 1u) << c.text;
            EXPECT_EQ(m_boxes.Last(), "Please enter an integer.");
            EXPECT_EQ(m_boxes.All().back().type, MB_ICONEXCLAMATION);
        }
    }
}

TEST_F(DataExchangeTest, UnsignedAndRealNumbersHaveTheirOwnMessages)
{
    UINT count = 3;
    // For an unsigned target, "-1" gets its own message instead of wrapping round to a large
    // value.
    Edit(kEditUInt)->ChangeValue("-1");
    EXPECT_FALSE(Save([&](CDataExchange* pDX) { DDX_Text(pDX, kEditUInt, count); }));
    EXPECT_EQ(m_boxes.Last(), "Please enter a positive integer.");

    double value = 0;
    // Surrounding blanks and exponent notation both pass for doubles: " 1.5e3 " reads as 1500.
    Edit(kEditDouble)->ChangeValue(" 1.5e3 ");
    EXPECT_TRUE(Save([&](CDataExchange* pDX) { DDX_Text(pDX, kEditDouble, value); }));
    EXPECT_DOUBLE_EQ(value, 1500.0);
    Edit(kEditDouble)->ChangeValue("abc");
    EXPECT_FALSE(Save([&](CDataExchange* pDX) { DDX_Text(pDX, kEditDouble, value); }));
    EXPECT_EQ(m_boxes.Last(), "Please enter a number.");

    // Into the control: the shortest text that reads back the same.
    for (double shown : {0.1, 1e20, 250000.0, -3.25})
    {
        // Load writes the value's text and Save reads it back. Exact equality holds only if the
        // text loses no precision, which 0.1 and 1e20 put to the test.
        value = shown;
        Load([&](CDataExchange* pDX) { DDX_Text(pDX, kEditDouble, value); });
        double back = 0;
        EXPECT_TRUE(Save([&](CDataExchange* pDX) { DDX_Text(pDX, kEditDouble, back); }));
        EXPECT_EQ(back, shown);
    }
    // 0.1 shows as "0.1", not as a long decimal expansion, so the shortest text that reads back
    // the same is what goes in.
    value = 0.1;
    Load([&](CDataExchange* pDX) { DDX_Text(pDX, kEditDouble, value); });
    EXPECT_EQ(Edit(kEditDouble)->GetValue(), "0.1");
}

TEST_F(DataExchangeTest, RangeAndLengthRulesShowTheStandardMessages)
{
    int month = 0;
    Edit(kEditInt)->ChangeValue("13");
    // DDV runs after DDX, so it checks the value just read. 13 falls outside 1..12, and 12 passes
    // because both bounds are inclusive.
    auto exchangeMonth = [&](CDataExchange* pDX)
    {
        DDX_Text(pDX, kEditInt, month);
        DDV_MinMaxInt(pDX, month, 1, 12);
    };
    EXPECT_FALSE(Save(exchangeMonth));
    EXPECT_EQ(m_boxes.Last(), "Please enter an integer between 1 and 12.");
    Edit(kEditInt)->ChangeValue("12");
    EXPECT_TRUE(Save(exchangeMonth));

    double level = 7.5;
    Edit(kEditDouble)->ChangeValue("7.5");
    EXPECT_FALSE(Save(
        [&](CDataExchange* pDX)
        {
            DDX_Text(pDX, kEditDouble, level);
            DDV_MinMaxDouble(pDX, level, 0.5, 2.25);
        }));
    // The bounds appear in their short form, 0.5 and 2.25, not padded to a fixed number of
    // decimals.
    EXPECT_EQ(m_boxes.Last(), "Please enter a number between 0.5 and 2.25.");

    CString name = "ABCDE";
    auto exchangeName = [&](CDataExchange* pDX)
    {
        DDX_Text(pDX, kEditText, name);
        DDV_MaxChars(pDX, name, 4);
    };
    Edit(kEditText)->ChangeValue("ABCDE");
    // Five characters against a limit of 4 are refused on save.
    EXPECT_FALSE(Save(exchangeName));
    EXPECT_EQ(m_boxes.Last(), "Please enter no more than 4 characters.");
    // Into the edit, the limit is set on it as well.
    name = "ABC";
    // On load, DDV_MaxChars also caps the edit itself, so setting "VWXYZ" afterwards leaves at
    // most 4 characters.
    EXPECT_TRUE(Load(exchangeName));
    Edit(kEditText)->ChangeValue("VWXYZ");
    EXPECT_LE(Edit(kEditText)->GetValue().length(), 4u);
}

TEST_F(DataExchangeTest, TextCrossesTheCodecUnchanged)
{
    // "Müller & Söhne" in the program's code page.
    CString name("M\xFCller & S\xF6hne");
    // Load turns the program's narrow code-page string into wx Unicode. Save converts it back and
    // must give the same bytes.
    Load([&](CDataExchange* pDX) { DDX_Text(pDX, kEditText, name); });
    EXPECT_EQ(Edit(kEditText)->GetValue(), wxString::FromUTF8("Müller & Söhne"));
    CString back;
    Save([&](CDataExchange* pDX) { DDX_Text(pDX, kEditText, back); });
    EXPECT_EQ(back, name);
    // A character the code page lacks arrives as '?'.
    Edit(kEditText)->ChangeValue(wxString::FromUTF8("Ωmega"));
    Save([&](CDataExchange* pDX) { DDX_Text(pDX, kEditText, back); });
    EXPECT_EQ(back, "?mega");
}

// DDX_CBString selects the first item that starts with the text, ignoring case. "acme" picks index
// 0, and the combo then shows that item's full text.
TEST_F(DataExchangeTest, ComboStringsSelectByPrefixOrWholeText)
{
    CString customer = "acme";
    Load([&](CDataExchange* pDX) { DDX_CBString(pDX, kCombo, customer); });
    EXPECT_EQ(Combo()->GetSelection(), 0);
    EXPECT_EQ(Combo()->GetValue(), "ACME Diving");

    // The exact variant needs the whole text, still ignoring case, so "ACME TWO" matches index 2
    // rather than the prefix match at 0.
    customer = "ACME TWO";
    Load([&](CDataExchange* pDX) { DDX_CBStringExact(pDX, kCombo, customer); });
    EXPECT_EQ(Combo()->GetSelection(), 2);

    // Text that matches no item goes into the edit part as it is. Reading back gives that text,
    // and DDX_CBIndex overwrites the 7 with -1 because nothing is selected.
    customer = "New Shop";
    Load([&](CDataExchange* pDX) { DDX_CBStringExact(pDX, kCombo, customer); });
    EXPECT_EQ(Combo()->GetValue(), "New Shop");
    CString back;
    int index = 7;
    Save(
        [&](CDataExchange* pDX)
        {
            DDX_CBString(pDX, kCombo, back);
            DDX_CBIndex(pDX, kCombo, index);
        });
    EXPECT_EQ(back, "New Shop");
    EXPECT_EQ(index, -1);

    // Loading 1 checks the box, and saving reads 1 back over the 0.
    int checked = 1;
    Load([&](CDataExchange* pDX) { DDX_Check(pDX, kCheck, checked); });
    checked = 0;
    Save([&](CDataExchange* pDX) { DDX_Check(pDX, kCheck, checked); });
    EXPECT_EQ(checked, 1);
}

TEST_F(DataExchangeTest, FormatStringsReplaceTheirPlaceholdersOnce)
{
    // Each placeholder is filled once from the template, so the "%2" inside the first argument
    // stays literal: "%1-%2-%1" with "a%2" and "b" gives "a%2-b-a%2".
    EXPECT_EQ(AfxFormatString2("%1-%2-%1", "a%2", "b"), "a%2-b-a%2");
    EXPECT_EQ(AfxFormatString1("no more than %1", "25"), "no more than 25");
}

// A minimal dialog that builds its one edit in the constructor and binds it to m_value, validated
// to 1..9.
class RangeDialog : public CDialog
{
public:
    RangeDialog() : CDialog(nullptr, "Range")
    {
        new wxTextCtrl(this, kEditInt, "");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(FindWindow(kEditInt));
        SetSizerAndFit(sizer);
    }
    int m_value = 5;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kEditInt, m_value);
        DDV_MinMaxInt(pDX, m_value, 1, 9);
    }
};

TEST_F(DataExchangeTest, DialogOkKeepsItOpenUntilTheValuesPass)
{
    RangeDialog dialog;
    // OnInitDialog runs a load, which puts m_value's 5 into the edit.
    dialog.OnInitDialog();
    auto* edit = static_cast<wxTextCtrl*>(dialog.FindWindow(kEditInt));
    EXPECT_EQ(edit->GetValue(), "5");
    edit->ChangeValue("10");
    // The return code is zeroed first, so a refused OnOK shows up as the code staying 0, meaning
    // the dialog did not end.
    dialog.SetReturnCode(0);
    dialog.OnOK();
    EXPECT_EQ(dialog.GetReturnCode(), 0);
    EXPECT_EQ(m_boxes.Last(), "Please enter an integer between 1 and 9.");
    edit->ChangeValue("9");
    // Once the value passes, OnOK stores it into m_value and ends with IDOK.
    dialog.OnOK();
    EXPECT_EQ(dialog.GetReturnCode(), IDOK);
    EXPECT_EQ(dialog.m_value, 9);
}

} // namespace
