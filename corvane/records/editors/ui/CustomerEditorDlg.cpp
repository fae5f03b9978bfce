/*
 * Opens the customer editor in a dialog: the base dialog gets the title, the list area and a
 * factory that builds a CustomerEditor on a page with the same connection pointer.
 */
#include "records/editors/ui/CustomerEditorDlg.h"

#include "records/editors/CustomerEditor.h"

CCustomerEditorDlg::CCustomerEditorDlg(wxWindow* parent, CDatabaseConnection* connection)
    : CHtmlEditorDlg(parent, "Customer Editor", CustomerEditor::kListArea, connection,
                     [connection](HtmlPage& page)
                     { return std::make_unique<CustomerEditor>(page, connection); })
{
}
