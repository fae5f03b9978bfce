#pragma once
// The comment pane under the displays: a plain multi-line editor holding
// the inspection's comments. The document takes the text back from it when
// it copies the header, and appends the findings of Find Indications to it.
// Print commands typed here reach the main frame, so printing from the
// comment pane prints the inspection, not the text.

#include "document/ICommentPane.h"
#include "base/View.h"

#include <wx/textctrl.h>

class CCorvaneDoc;

class CCommentView : public wxTextCtrl, public CView, public ICommentPane
{
public:
    CCommentView(wxWindow* parent, int id);

    CCorvaneDoc* GetDocument() const;

    // The editor shows the document's comments.
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

    CString GetCommentText() const override;
    void SetCommentText(const CString& text) override;

private:
    void OnTextChanged(wxCommandEvent& event);
};
