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

    // Types a character as the user would (through the key filter).
    virtual void TypeChar(int ch);

    // The edit's rectangle in the area's coordinates.
    const CRect& GetAreaRect() const { return m_areaRect; }

protected:
    virtual void SetMaskText(const CString& mask) {}
    // Only the free-text edit grows with its text.
    virtual bool CanGrow() const { return true; }
    bool InsertChar(int ch);
    void Finish(bool cancelled, bool move, int columnStep, int rowStep);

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

    int m_section = 0;
    CRect m_areaRect;
    CFont* m_font = nullptr;
    bool m_growAllowed = false;
};

class CGridMaskedEdit : public CGridEdit
{
public:
    explicit CGridMaskedEdit(CGridWindow* owner);
    const CGridMask& GetMask() const { return m_mask; }
    // A character fitting its place in the mask goes to the grid's
    // CanAcceptEditKey alone (the data source is not asked), after the
    // selection was deleted and a literal at the caret typed.
    void TypeChar(int ch) override;

protected:
    void SetMaskText(const CString& mask) override;
    bool CanGrow() const override { return false; }

private:
    CGridMask m_mask;
};
