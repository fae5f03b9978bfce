/*
 * A multi-line editor tied to the document's comments: OnUpdate shows them, GetCommentText hands
 * them back, and typing marks the document modified.
 */
#include "program/panes/CommentView.h"

#include "document/CorvaneDoc.h"
#include "ui/WxText.h"

CCommentView::CCommentView(wxWindow* parent, int id)
    : wxTextCtrl(parent, id, "", wxDefaultPosition, wxDefaultSize,
                 wxTE_MULTILINE | wxTE_PROCESS_TAB | wxHSCROLL)
{
    Bind(wxEVT_TEXT, &CCommentView::OnTextChanged, this);
}

CCorvaneDoc* CCommentView::GetDocument() const
{
    return dynamic_cast<CCorvaneDoc*>(CView::GetDocument());
}

void CCommentView::OnUpdate(CView*, LPARAM, CObject*)
{
    if (const CCorvaneDoc* document = GetDocument())
        SetCommentText(document->m_strComments);
}

CString CCommentView::GetCommentText() const
{
    // The stored comments keep the Windows line ends they always had.
    CString text = FromWx(GetValue());
    // Turning every line end into LF first keeps existing CRLFs from doubling: "a\r\nb\nc" becomes
    // "a\r\nb\r\nc".
    text.Replace("\r\n", "\n");
    text.Replace("\n", "\r\n");
    return text;
}

void CCommentView::SetCommentText(const CString& text)
{
    CString shown = text;
    shown.Replace("\r\n", "\n");
    const wxString value = ToWx(shown);
    // ChangeValue raises no text event, so loading the comments never marks the document modified;
    // a value that is already equal is left alone.
    if (GetValue() != value)
        ChangeValue(value);
}

void CCommentView::OnTextChanged(wxCommandEvent& event)
{
    // Skip lets the control's other handlers still see the event.
    event.Skip();
    if (CCorvaneDoc* document = GetDocument())
        document->SetModifiedFlag(TRUE);
}
