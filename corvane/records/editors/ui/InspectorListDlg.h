#pragma once
// "Inspector Editor": the inspectors' editor page in its window.

#include "records/editors/ui/HtmlEditorDlg.h"

class CInspectorListDlg : public CHtmlEditorDlg
{
public:
    CInspectorListDlg(wxWindow* parent, CDatabaseConnection* connection);
};
