/*
 * Implements the exchanges the hydro entry dialogs share. When loading, each one passes the member
 * to its control as the standard exchange does. When saving, it reads and checks the value, then
 * either stores it or calls Fail, which shows the message and fails the exchange. Fail never
 * returns. So Int and Double change the member only on a good value, while TextNotBlank and
 * TextMaxChars have already written the text into the member before they check it.
 */
#include "hydro/station/ui/HydroDataExchange.h"

#include "base/MessageBox.h"
#include "ui/DataExchange.h"

namespace HydroDataExchange
{
void TextNotBlank(CDataExchange* pDX, int id, CString& value, bool combo)
{
    if (combo)
        DDX_CBString(pDX, id, value);
    else
        DDX_Text(pDX, id, value);
    // Only the save direction trims and checks; loading shows the member as it stands, spaces
    // included.
    if (!pDX->m_bSaveAndValidate)
        return;
    // Trimming first makes a field of spaces count as blank, and the member keeps the trimmed text
    // whether the check passes or not.
    value.Trim();
    if (value.IsEmpty())
    {
        AfxMessageBox(kBlankFieldMessage, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

void Fail(CDataExchange* pDX, const CString& message)
{
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

void Int(CDataExchange* pDX, int id, int& value, int minValue, int maxValue)
{
    if (!pDX->m_bSaveAndValidate)
    {
        DDX_Text(pDX, id, value);
        return;
    }
    wxWindow* control = pDX->PrepareEditCtrl(id);
    long long parsed = 0;
    // Parsing into a long long tells a number beyond int's range apart from good input; both a
    // parse failure and an overflow get the plain integer message. Because Fail does not return,
    // the range test below only sees a value that parsed.
    if (!ParseDialogInt(GetControlText(control), parsed) || parsed < INT_MIN || parsed > INT_MAX)
        Fail(pDX, kParseIntMessage);
    // Example: with minValue 1 and maxValue 12, "13" parses but fails here, and the range message
    // gets "1" and "12" filled in.
    if (parsed < minValue || parsed > maxValue)
    {
        CString low;
        CString high;
        low.Format("%d", minValue);
        high.Format("%d", maxValue);
        Fail(pDX, AfxFormatString2(kParseIntRangeMessage, low, high));
    }
    // Reached only after every check passed, so a refused entry leaves the member unchanged.
    value = static_cast<int>(parsed);
}

void Double(CDataExchange* pDX, int id, double& value)
{
    if (!pDX->m_bSaveAndValidate)
    {
        DDX_Text(pDX, id, value);
        return;
    }
    wxWindow* control = pDX->PrepareEditCtrl(id);
    double parsed = 0.0;
    if (!ParseDialogDouble(GetControlText(control), parsed))
        Fail(pDX, kParseRealMessage);
    value = parsed;
}

void TextMaxChars(CDataExchange* pDX, int id, CString& value, int maxChars)
{
    DDX_Text(pDX, id, value);
    if (!pDX->m_bSaveAndValidate)
    {
        DDV_MaxChars(pDX, value, maxChars);
        return;
    }
    // On saving the length is checked by hand so that the message carries the limit as its number;
    // DDX_Text has already put the text into the member by then.
    if (value.GetLength() > maxChars)
    {
        CString count;
        count.Format("%d", maxChars);
        Fail(pDX, AfxFormatString1(kParseStringSizeMessage, count));
    }
}
} // namespace HydroDataExchange
