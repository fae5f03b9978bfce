/*
 * Builds the inspector editor window over the inspector list area, giving it a factory that makes
 * an InspectorEditor for each page.
 */
#include "records/editors/ui/InspectorListDlg.h"

#include "records/editors/InspectorEditor.h"

CInspectorListDlg::CInspectorListDlg(wxWindow* parent, CDatabaseConnection* connection)
    : CHtmlEditorDlg(parent, "Inspector Editor", InspectorEditor::kListArea, connection,
                     [connection](HtmlPage& page)
                     { return std::make_unique<InspectorEditor>(page, connection); })
{
}
