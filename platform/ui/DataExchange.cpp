/*
 * Carries MFC-style dialog data exchange over wxWidgets controls. A CDataExchange holds the
 * direction and the control prepared last. Each DDX_ function prepares its control by id, then
 * either writes the value into the control or reads the text back and parses it. A bad value shows
 * a message box, and Fail focuses the recorded control and throws CUserException. UpdateData
 * catches it and returns false, so the exchange stops at the first bad field. DDV_ checks act on
 * the value just read and on the control recorded by the preceding DDX_ call, so each one must
 * follow its DDX_ call.
 */
#include "ui/DataExchange.h"

#include "base/MessageBox.h"
#include "ui/UserException.h"
#include "ui/WxText.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>

namespace
{

// Only space and tab count; a newline is not skipped.
bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

const char* SkipBlanks(const char* text)
{
    while (IsBlank(*text))
        ++text;
    return text;
}

// Fail always throws, so no code after a FailWith call runs, including the assignment to value.
void FailWith(CDataExchange* pDX, const CString& message)
{
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// With DBL_DIG digits, 0.1 shows as "0.1", because %g drops trailing zeros.
CString FormatDouble(double value, int digits)
{
    CString text;
    text.Format("%.*g", digits, value);
    return text;
}

CString FormatLong(long long value)
{
    CString text;
    text.Format("%lld", value);
    return text;
}

template <typename Integer>
void ExchangeInteger(CDataExchange* pDX, int id, Integer& value, long long minValue,
                     long long maxValue, const char* message)
{
    wxWindow* control = pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate)
    {
        SetControlText(control, FormatLong(static_cast<long long>(value)));
        return;
    }
    long long parsed = 0;
    const CString text = GetControlText(control);
    if (!ParseDialogInt(text, parsed) || parsed < minValue || parsed > maxValue)
        FailWith(pDX, message);
    value = static_cast<Integer>(parsed);
}

wxComboBox* AsCombo(wxWindow* control)
{
    return dynamic_cast<wxComboBox*>(control);
}

// Case-insensitive; returns the first match or -1. A non-exact search matches by prefix, so "ap"
// finds "Apple".
int FindItem(const wxArrayString& items, const CString& value, bool exact)
{
    const wxString wanted = ToWx(value).Lower();
    for (size_t i = 0; i < items.size(); ++i)
    {
        const wxString item = items[i].Lower();
        if (exact ? item == wanted : item.StartsWith(wanted))
            return static_cast<int>(i);
    }
    return -1;
}

void ExchangeComboString(CDataExchange* pDX, int id, CString& value, bool exact)
{
    wxWindow* control = pDX->PrepareCtrl(id);
    // Saving reads the shown text whether or not it matches an item.
    if (pDX->m_bSaveAndValidate)
    {
        value = GetControlText(control);
        return;
    }
    auto* combo = AsCombo(control);
    auto* choice = dynamic_cast<wxChoice*>(control);
    const wxArrayString items =
        combo ? combo->GetStrings() : (choice ? choice->GetStrings() : wxArrayString());
    // An empty text selects nothing, as no item is searched for then.
    const int index = value.IsEmpty() ? -1 : FindItem(items, value, exact);
    // No matching item, or a control that is not a list: the text itself is written.
    if (index >= 0 && combo)
        combo->SetSelection(index);
    else if (index >= 0 && choice)
        choice->SetSelection(index);
    else
        SetControlText(control, value);
}

} // namespace

CDataExchange::CDataExchange(wxWindow* dialog, bool saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
{
}

// Records the control for Fail and DDV_MaxChars; the edit flag is reset until PrepareEditCtrl sets
// it.
wxWindow* CDataExchange::PrepareCtrl(int id)
{
    wxWindow* control = m_pDlgWnd->FindWindow(id);
    if (control == nullptr)
    {
        // A missing control is a program error; the exchange cannot go on.
        CString message;
        message.Format("The window has no control %d.", id);
        AfxMessageBox(message, MB_ICONSTOP);
        throw CUserException();
    }
    m_pLastControl = control;
    m_idLastControl = id;
    m_bEditLastControl = false;
    return control;
}

wxWindow* CDataExchange::PrepareEditCtrl(int id)
{
    wxWindow* control = PrepareCtrl(id);
    m_bEditLastControl = true;
    return control;
}

void CDataExchange::Fail()
{
    // Only while saving: focus moves to the last prepared control, and an editable one has its
    // text selected.
    if (m_bSaveAndValidate && m_pLastControl != nullptr)
    {
        m_pLastControl->SetFocus();
        if (m_bEditLastControl)
        {
            if (auto* edit = dynamic_cast<wxTextEntry*>(m_pLastControl))
                edit->SelectAll();
        }
    }
    throw CUserException();
}

// Returns false only for CUserException; any other exception passes through.
bool UpdateData(wxWindow* window, bool saveAndValidate,
                const std::function<void(CDataExchange*)>& exchange)
{
    CDataExchange dx(window, saveAndValidate);
    try
    {
        exchange(&dx);
    }
    catch (const CUserException&)
    {
        return false;
    }
    return true;
}

CString AfxFormatString1(const char* format, const CString& text1)
{
    CString result(format);
    result.Replace("%1", text1);
    return result;
}

// "%1-%2" with text1 "a%2" and text2 "b" gives "a%2-b"; a '%' not followed by 1 or 2 is copied as
// is.
CString AfxFormatString2(const char* format, const CString& text1, const CString& text2)
{
    // Replaced in one pass, so a "%2" inside the first value stays as it is.
    CString result;
    for (const char* p = format; *p != '\0'; ++p)
    {
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2'))
        {
            result += p[1] == '1' ? text1 : text2;
            ++p;
        }
        else
            result += *p;
    }
    return result;
}

// The combo box is tested before the choice case, so it yields its typed text; controls of other
// kinds give their label.
CString GetControlText(wxWindow* control)
{
    if (auto* combo = dynamic_cast<wxComboBox*>(control))
        return FromWx(combo->GetValue());
    if (auto* edit = dynamic_cast<wxTextCtrl*>(control))
        return FromWx(edit->GetValue());
    if (auto* choice = dynamic_cast<wxChoice*>(control))
        return FromWx(choice->GetStringSelection());
    return FromWx(control->GetLabel());
}

// ChangeValue sends no text-change event, and equal text is not rewritten.
void SetControlText(wxWindow* control, const CString& text)
{
    const wxString value = ToWx(text);
    if (auto* combo = dynamic_cast<wxComboBox*>(control))
    {
        // A list without typing can only show one of its items.
        if (combo->HasFlag(wxCB_READONLY))
            combo->SetSelection(combo->FindString(value, true));
        else if (combo->GetValue() != value)
            combo->ChangeValue(value);
    }
    else if (auto* edit = dynamic_cast<wxTextCtrl*>(control))
    {
        if (edit->GetValue() != value)
            edit->ChangeValue(value);
    }
    else if (auto* choice = dynamic_cast<wxChoice*>(control))
        choice->SetStringSelection(value);
    else if (control->GetLabel() != value)
        control->SetLabel(value);
}

// Accepts one base-10 integer with blanks around it: " 42 " gives 42, while "4 2", blanks only, or
// an out-of-range number fail. errno is cleared first because strtoll only sets it.
bool ParseDialogInt(const CString& text, long long& value)
{
    const char* start = SkipBlanks(text.GetString());
    if (*start == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(start, &end, 10);
    if (end == start || errno == ERANGE)
        return false;
    if (*SkipBlanks(end) != '\0')
        return false;
    value = parsed;
    return true;
}

// Same blank rules as ParseDialogInt; strtod also takes forms such as "1e3".
bool ParseDialogDouble(const CString& text, double& value)
{
    const char* start = SkipBlanks(text.GetString());
    if (*start == '\0')
        return false;
    char* end = nullptr;
    const double parsed = std::strtod(start, &end);
    if (end == start || *SkipBlanks(end) != '\0')
        return false;
    value = parsed;
    return true;
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    wxWindow* control = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = GetControlText(control);
    else
        SetControlText(control, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    ExchangeInteger(pDX, id, value, INT_MIN, INT_MAX, kParseIntMessage);
}

void DDX_Text(CDataExchange* pDX, int id, long& value)
{
    ExchangeInteger(pDX, id, value, LONG_MIN, LONG_MAX, kParseIntMessage);
}

void DDX_Text(CDataExchange* pDX, int id, UINT& value)
{
    ExchangeInteger(pDX, id, value, 0, UINT_MAX, kParseUIntMessage);
}

void DDX_Text(CDataExchange* pDX, int id, double& value)
{
    wxWindow* control = pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate)
    {
        SetControlText(control, FormatDouble(value, DBL_DIG));
        return;
    }
    double parsed = 0;
    if (!ParseDialogDouble(GetControlText(control), parsed))
        FailWith(pDX, kParseRealMessage);
    value = parsed;
}

// 0 means unchecked, 1 checked, 2 undetermined; a control that is not a check box leaves value
// unchanged.
void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    auto* box = dynamic_cast<wxCheckBox*>(pDX->PrepareCtrl(id));
    if (box == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
    {
        const wxCheckBoxState state = box->Get3StateValue();
        value = state == wxCHK_CHECKED ? 1 : (state == wxCHK_UNDETERMINED ? 2 : 0);
        return;
    }
    // 2 shows as undetermined only on a three-state box; otherwise any nonzero value checks the
    // box.
    if (value == 2 && box->Is3State())
        box->Set3StateValue(wxCHK_UNDETERMINED);
    else
        box->SetValue(value != 0);
}

void DDX_CBString(CDataExchange* pDX, int id, CString& value)
{
    ExchangeComboString(pDX, id, value, false);
}

void DDX_CBStringExact(CDataExchange* pDX, int id, CString& value)
{
    ExchangeComboString(pDX, id, value, true);
}

// Reads -1 when the control is neither a combo box nor a choice.
void DDX_CBIndex(CDataExchange* pDX, int id, int& index)
{
    wxWindow* control = pDX->PrepareCtrl(id);
    auto* combo = AsCombo(control);
    auto* choice = dynamic_cast<wxChoice*>(control);
    if (pDX->m_bSaveAndValidate)
        index = combo ? combo->GetSelection() : (choice ? choice->GetSelection() : -1);
    else if (combo)
        combo->SetSelection(index);
    else if (choice)
        choice->SetSelection(index);
}

// Saving checks the length. Loading limits the edit control recorded by the last PrepareEditCtrl,
// skipped when the recorded id is 0 or the control was not prepared as an edit.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars)
{
    if (pDX->m_bSaveAndValidate)
    {
        if (value.GetLength() > maxChars)
            FailWith(pDX, AfxFormatString1(kParseStringSizeMessage, FormatLong(maxChars)));
        return;
    }
    if (pDX->m_idLastControl == 0 || !pDX->m_bEditLastControl)
        return;
    if (auto* edit = dynamic_cast<wxTextEntry*>(pDX->m_pDlgWnd->FindWindow(pDX->m_idLastControl)))
        edit->SetMaxLength(maxChars);
}

// Widened to long and checked with the long bounds and message.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue)
{
    DDV_MinMaxLong(pDX, value, minValue, maxValue);
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minValue, long maxValue)
{
    if (pDX->m_bSaveAndValidate && (value < minValue || value > maxValue))
        FailWith(pDX, AfxFormatString2(kParseIntRangeMessage, FormatLong(minValue),
                                       FormatLong(maxValue)));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue)
{
    DDV_MinMaxLong(pDX, static_cast<long>(value), static_cast<long>(minValue),
                   static_cast<long>(maxValue));
}

// Both bounds go into the message with DBL_DIG digits.
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minValue, double maxValue)
{
    if (pDX->m_bSaveAndValidate && (value < minValue || value > maxValue))
        FailWith(pDX, AfxFormatString2(kParseRealRangeMessage, FormatDouble(minValue, DBL_DIG),
                                       FormatDouble(maxValue, DBL_DIG)));
}
