#pragma once
// The window of a record editor page (customers, inspectors): the editor
// page of kind `Editor` in the editor dialog, titled and laid out as the
// kind says.

#include "editors/ui/HtmlEditorDlg.h"

#include <memory>

template <class Editor> class CRecordEditorDlg : public CHtmlEditorDlg
{
public:
    CRecordEditorDlg(wxWindow* parent, CDatabaseConnection* connection)
        : CHtmlEditorDlg(parent, Editor::kWindowTitle, Editor::kListArea, connection,
                         [connection](HtmlPage& page)
                         { return std::make_unique<Editor>(page, connection); })
    {
    }
};
