#pragma once
// Dialog data exchange: moving values between members and the controls of a
// window (found by their ids), in both directions, with validation when the
// values are taken over. The messages are the standard ones every dialog of
// the program shows ("Please enter an integer.", ...). A failing rule shows
// its message, puts the focus on the control (selecting an edit's text) and
// ends the exchange with CUserException; UpdateData catches it and returns
// false.
//
// Controls: edits (wxTextCtrl), combo boxes (wxComboBox, text or item),
// choices (wxChoice, by item), check boxes, and static texts (shown only).

#include "base/String.h"

#include <functional>

class wxWindow;

class CDataExchange
{
public:
    CDataExchange(wxWindow* dialog, bool saveAndValidate);

    // The child control of that id, remembered as the one a failure puts the
    // focus on. PrepareEditCtrl also selects its text on failure.
    wxWindow* PrepareCtrl(int id);
    wxWindow* PrepareEditCtrl(int id);
    // Focuses the last prepared control and throws CUserException.
    [[noreturn]] void Fail();

    bool m_bSaveAndValidate;
    wxWindow* m_pDlgWnd;
    int m_idLastControl = 0;
    bool m_bEditLastControl = false;

private:
    wxWindow* m_pLastControl = nullptr;
};

// Runs `exchange` in the given direction. False when a rule failed (its
// message was shown and the focus is on the control).
bool UpdateData(wxWindow* window, bool saveAndValidate,
                const std::function<void(CDataExchange*)>& exchange);

// The standard messages, "%1" and "%2" standing for the values.
constexpr const char* kParseIntMessage = "Please enter an integer.";
constexpr const char* kParseRealMessage = "Please enter a number.";
constexpr const char* kParseUIntMessage = "Please enter a positive integer.";
constexpr const char* kParseIntRangeMessage = "Please enter an integer between %1 and %2.";
constexpr const char* kParseRealRangeMessage = "Please enter a number between %1 and %2.";
constexpr const char* kParseStringSizeMessage = "Please enter no more than %1 characters.";

// "%1" (and "%2") in `format` replaced by the texts.
CString AfxFormatString1(const char* format, const CString& text1);
CString AfxFormatString2(const char* format, const CString& text1, const CString& text2);

// The text of a control as the user sees it, and setting it without
// raising the control's change event.
CString GetControlText(wxWindow* control);
void SetControlText(wxWindow* control, const CString& text);

void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, long& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
// The check box state: 0 clear, 1 checked, 2 undetermined.
void DDX_Check(CDataExchange* pDX, int id, int& value);
// Combo box text. Into the control, the first item beginning with the text
// (any case) is selected, or the text is typed when there is none.
void DDX_CBString(CDataExchange* pDX, int id, CString& value);
// The same with the item that matches the whole text (any case).
void DDX_CBStringExact(CDataExchange* pDX, int id, CString& value);
// The selected item's index, -1 for none (combo box or choice).
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);

// Checked when the values are taken over. DDV_MaxChars also limits the
// length an edit accepts when the values go into it.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minValue, long maxValue);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minValue, double maxValue);

// The parsers behind DDX_Text: blanks around the number are allowed,
// anything else is not. False for text that is no such number.
bool ParseDialogInt(const CString& text, long long& value);
bool ParseDialogDouble(const CString& text, double& value);
