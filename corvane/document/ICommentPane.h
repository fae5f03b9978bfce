#pragma once
// What the inspection document needs of the comment pane: its text. The
// pane is a view of the document that also implements this interface; the
// document finds it among its views. While the pane exists it holds the
// comments being edited, and the document takes them when it copies the
// header (CCorvaneDoc::GetDataFromForm).

#include "base/String.h"

class ICommentPane
{
public:
    virtual ~ICommentPane() = default;

    virtual CString GetCommentText() const = 0;
    virtual void SetCommentText(const CString& text) = 0;
};
