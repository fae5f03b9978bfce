#include "hydro/station/ui/HydroDataExchange.h"

#include "base/MessageBox.h"
#include "ui/DataExchange.h"

namespace HydroDataExchange
{
CString BlankFieldMessage(const char* label)
{
    return CString(label) + ": " + kBlankFieldMessage;
}

void TextNotBlank(CDataExchange* pDX, int id, CString& value, bool combo, const char* label)
{
    if (combo)
        DDX_CBString(pDX, id, value);
    else
        DDX_Text(pDX, id, value);
    if (!pDX->m_bSaveAndValidate)
        return;
    value.Trim();
    if (value.IsEmpty())
    {
        AfxMessageBox(BlankFieldMessage(label), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

void FailLabelled(CDataExchange* pDX, const char* label, const CString& message)
{
    AfxMessageBox(CString(label) + ": " + message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

void Int(CDataExchange* pDX, int id, int& value, const char* label, int minValue, int maxValue)
{
    if (!pDX->m_bSaveAndValidate)
    {
        DDX_Text(pDX, id, value);
        return;
    }
    wxWindow* control = pDX->PrepareEditCtrl(id);
    long long parsed = 0;
    if (!ParseDialogInt(GetControlText(control), parsed) || parsed < INT_MIN || parsed > INT_MAX)
        FailLabelled(pDX, label, kParseIntMessage);
    if (parsed < minValue || parsed > maxValue)
    {
        CString low;
        CString high;
        low.Format("%d", minValue);
        high.Format("%d", maxValue);
        FailLabelled(pDX, label, AfxFormatString2(kParseIntRangeMessage, low, high));
    }
    value = static_cast<int>(parsed);
}

void Double(CDataExchange* pDX, int id, double& value, const char* label)
{
    if (!pDX->m_bSaveAndValidate)
    {
        DDX_Text(pDX, id, value);
        return;
    }
    wxWindow* control = pDX->PrepareEditCtrl(id);
    double parsed = 0.0;
    if (!ParseDialogDouble(GetControlText(control), parsed))
        FailLabelled(pDX, label, kParseRealMessage);
    value = parsed;
}

void TextMaxChars(CDataExchange* pDX, int id, CString& value, int maxChars, const char* label)
{
    DDX_Text(pDX, id, value);
    if (!pDX->m_bSaveAndValidate)
    {
        DDV_MaxChars(pDX, value, maxChars);
        return;
    }
    if (value.GetLength() > maxChars)
    {
        CString count;
        count.Format("%d", maxChars);
        FailLabelled(pDX, label, AfxFormatString1(kParseStringSizeMessage, count));
    }
}
} // namespace HydroDataExchange
