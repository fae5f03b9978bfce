/*
 * Transfers a mandatory edit or combo text and, when saving, refuses it if it is blank after
 * trimming.
 */
#include "hydro/ui/HydroDataExchange.h"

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
    // When loading into the control there is nothing to check. When saving, the trimmed text is
    // written back into `value`, and Fail stops the exchange after the message is shown.
    if (!pDX->m_bSaveAndValidate)
        return;
    value.Trim();
    if (value.IsEmpty())
    {
        AfxMessageBox(BlankFieldMessage(label), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}
} // namespace HydroDataExchange
