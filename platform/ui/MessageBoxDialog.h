#pragma once
// The window of AfxMessageBox: the text, the icon and the button set of a
// Windows message box style (MB_OK ... MB_RETRYCANCEL, MB_ICON*,
// MB_DEFBUTTON*), answering with the Windows ids (IDOK, IDYES, ...). Escape
// and the window's close box answer Cancel where the box has it, OK on a
// box with only OK, and do nothing otherwise, as on Windows.

#include "base/String.h"

#include <wx/dialog.h>

#include <vector>

class CMessageBoxDialog : public wxDialog
{
public:
    CMessageBoxDialog(wxWindow* parent, const CString& text, const CString& caption, UINT type);
    ~CMessageBoxDialog() override;

    // Shows the box modally and returns the Windows id of the answer.
    int DoModal();

    // The Windows ids of the buttons, left to right, and the default one.
    const std::vector<int>& GetButtonIds() const { return m_buttonIds; }
    int GetDefaultButtonId() const { return m_defaultId; }
    // The answer to give when Escape is pressed; 0 when Escape does nothing.
    int GetEscapeAnswer() const { return m_escapeAnswer; }
    // Ends the box as if the button of that Windows id had been pressed.
    void Answer(int windowsId);

    // The box being shown modally on the UI thread (the innermost), or null.
    static CMessageBoxDialog* GetActive();

    // wx id of a Windows answer id and back.
    static int ToWxId(int windowsId);
    static int FromWxId(int wxId);

private:
    void AddButtons(wxSizer* row, UINT type);
    // Over the window it belongs to, or the screen's middle when there is
    // none on the screen.
    void CentreOverOwner();
    void OnPlaced(wxEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);

    std::vector<int> m_buttonIds;
    int m_defaultId = 0;
    int m_escapeAnswer = 0;
    CMessageBoxDialog* m_previousActive = nullptr;
    // When the box was shown (0 before): the window manager's placing.
    wxLongLong m_shownAt = 0;
};
