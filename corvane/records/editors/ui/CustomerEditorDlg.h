#pragma once
// "Customer Editor": the customers' editor page in its window.

#include "records/editors/ui/HtmlEditorDlg.h"

class CCustomerEditorDlg : public CHtmlEditorDlg
{
public:
    CCustomerEditorDlg(wxWindow* parent, CDatabaseConnection* connection);
};
