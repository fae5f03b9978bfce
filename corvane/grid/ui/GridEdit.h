#pragma once
// CGridEdit: the in-cell edit. Tab, Enter, the arrows at the text's ends
// and Escape end it (with a move to the next cell, or cancelled); every
// other key goes through the grid's key filter first. CGridMaskedEdit
// checks each typed character against the cell's mask as well.

#include "grid/GridMask.h"
#include "grid/GridWindows.h"

#include <wx/textctrl.h>

class CGridWindow;

class CGridEdit : public wxTextCtrl, public CGridEditWindow
{
public:
    CGridEdit(CGridWindow* owner, int id, long style);

    void OpenEdit(int section, const CRect& rect, const CString& text, CFont* font, int firstKey,
                  const CString& mask) override;
    void HideEdit() override;
    CString GetEditText() const override;

    // Types a character of the code page (0..255) as the user would,
    // through the key filter. Answers whether the control itself still has
    // to take it: a control character (Backspace) let through unchanged.
    virtual bool TypeChar(int ch);

    // The edit's rectangle in the area's coordinates.
    const CRect& GetAreaRect() const { return m_areaRect; }

    // A typed character in the program's code page (one that the code page
    // lacks becomes '?').
    static int CodePageChar(wxChar ch);

protected:
    // Takes the cell's mask as the edit gains the focus (the free edit has
    // none).
    virtual void SetMaskText(const CString& mask) {}
    // The key filter of a key the edit's own keys pass on (Delete).
    virtual bool FilterKey(int* key);
    // Only the free-text edit grows with its text.
    virtual bool CanGrow() const { return true; }
    // Called when the focus goes (the masked edit lifts its text limit).
    virtual void OnFocusGone() {}
    void InsertChar(int ch);
    // Ends the edit; one a key ended gives the focus back to the cells,
    // one the focus left leaves it where it went.
    void Finish(bool cancelled, bool move, int columnStep, int rowStep, bool focusGone = false);
    static bool IsControlChar(int ch) { return ch < 32 || ch == 127; }

    CGridWindow* m_owner;
    bool m_finishing = false;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    // Whether the edited cell wraps its text (cell type style 2).
    bool WrapsLines() const;
    void OnKillFocus(wxFocusEvent& event);
    // Widens and heightens the edit over the cells right of and below it
    // while its text needs more room.
    void Grow();
    // The cell's mask and state as the edit takes the focus.
    void TakeFocus();

    int m_section = 0;
    CRect m_areaRect;
    CFont* m_font = nullptr;
    CString m_mask;
    bool m_growAllowed = false;
};

class CGridMaskedEdit : public CGridEdit
{
public:
    explicit CGridMaskedEdit(CGridWindow* owner);
    const CGridMask& GetMask() const { return m_mask; }
    // A printable character fitting its place in the mask goes to the
    // grid's CanAcceptEditKey alone (the data source is not asked), after
    // the selection was deleted and a literal at the caret typed; others
    // pass untested.
    bool TypeChar(int ch) override;

protected:
    void SetMaskText(const CString& mask) override;
    bool FilterKey(int* key) override;
    bool CanGrow() const override { return false; }
    void OnFocusGone() override;

private:
    CGridMask m_mask;
};
