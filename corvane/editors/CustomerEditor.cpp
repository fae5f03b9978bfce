/*
 * Refuses a customer name that holds any of the special characters, warning the user first.
 */
#include "editors/CustomerEditor.h"

#include "base/MessageBox.h"

bool CustomerEditor::IsNameAccepted(const CString& name)
{
    if (name.FindOneOf(kSpecialCharacters) < 0)
        return true;
    AfxMessageBox(kSpecialCharactersMessage, MB_ICONEXCLAMATION);
    return false;
}
