#pragma once
// "Inspector Editor": the inspectors' editor page in its window.

#include "editors/ui/HtmlEditorDlg.h"

class CInspectorListDlg : public CHtmlEditorDlg
{
public:
    CInspectorListDlg(wxWindow* parent, CDatabaseConnection* connection);
};
