/*
 * Builds the HTML for the inspector editor page and carries out its actions through CInspectors.
 * The list shows each name as escaped text and gives only the PSI number an input, whose ID is
 * kRowInputPrefix plus the inspector's ID. OnUpdate rebuilds that ID from idText, so a row update
 * changes only the PSI number. Adding takes a trimmed name and the PSI number as typed, and a
 * blank name is refused. Delete asks first, then sets IsDeleted on the row.
 */
#include "records/editors/InspectorEditor.h"

#include "base/MessageBox.h"
#include "database/Inspectors.h"
#include "database/IsRecordsetEmpty.h"
#include "records/editors/HtmlMarkup.h"

InspectorEditor::InspectorEditor(HtmlPage& page, CDatabaseConnection* connection)
    : HtmlEditorPage(page, connection, kListArea)
{
}

const char* InspectorEditor::ListModeText() const
{
    return "To add a new inspector click on the <STRONG>Add New</STRONG> button on the right. To "
           "update information for a particular inspector, please change the appropriate field "
           "values and click <STRONG>Update</STRONG> button in that row. To delete an inspector "
           "click on the <STRONG>Delete</STRONG> button in that inspectors row.";
}

const char* InspectorEditor::AddModeText() const
{
    return "To add a new inspector fill out fields below and click on <STRONG>Add New</STRONG>. "
           "If you don't have PSI Inspector number you can leave that field blank.";
}

CString InspectorEditor::BuildList()
{
    if (!IsConnectionOpen())
        return CString();
    CInspectors inspectors(m_pConnection);
    if (!inspectors.Open(CRecordset::forwardOnly) || IsRecordsetEmpty(inspectors))
        return CString();
    HtmlMarkup markup;
    markup.AppendTag("FORM");
    markup.AppendTag("TABLE", "InspectorList");
    markup.AppendTag("TR");
    // The third heading is blank and sits over the Update and Delete buttons.
    for (const char* heading :
         {"<STRONG>Name</STRONG>", "<STRONG>PSI Inspector Number</STRONG>", "&nbsp;"})
    {
        markup.AppendTag("TD", "InspectorName");
        markup.AppendText(heading);
        markup.AppendEndTag("TD");
    }
    markup.AppendEndTag("TR");
    for (; !inspectors.IsEOF(); inspectors.MoveNext())
    {
        CString id;
        id.Format("%d", inspectors.m_ID);
        markup.AppendTag("TR");
        markup.AppendTag("TD", "InspectorName");
        // The name is shown as text, not as an input, so it cannot be changed from the list.
        markup.AppendValue(inspectors.m_strName);
        markup.AppendEndTag("TD");
        markup.AppendTag("TD", "InspectorName");
        // The row's ID is appended to the prefix, e.g. "PSIEditControlID_7", which OnUpdate reads
        // back.
        markup.AppendInput("ID=" + CString(kRowInputPrefix) + id + " TYPE=text",
                           inspectors.m_strPSIInspectorNumber);
        markup.AppendEndTag("TD");
        markup.AppendUpdateDeleteCell("InspectorName", id);
        markup.AppendEndTag("TR");
    }
    markup.AppendEndTag("TABLE");
    markup.AppendEndTag("FORM");
    return markup.GetText();
}

CString InspectorEditor::BuildAddForm()
{
    HtmlMarkup markup;
    markup.AppendTag("FORM");
    markup.AppendTag("TABLE", "InspectorList");
    // The input IDs here, Name and PSIEditControlID, are the ones OnAddNewForm reads.
    const std::pair<const char*, const char*> rows[] = {
        {"<STRONG>Name</STRONG>", "INPUT ID=Name TYPE=text"},
        {"<STRONG>PSI Inspector Number</STRONG>", "INPUT ID=PSIEditControlID TYPE=text"},
    };
    for (const auto& [label, input] : rows)
        markup.AppendLabelledInputRow("InspectorName", label, input);
    markup.AppendEndTag("TABLE");
    markup.AppendAddCancelButtons();
    markup.AppendEndTag("FORM");
    return markup.GetText();
}

void InspectorEditor::OnAddNewForm()
{
    CString psiNumber;
    CString name;
    ReadValue("PSIEditControlID", psiNumber);
    ReadValue("Name", name);
    // Only the name is trimmed, so a name of only spaces is blank; the PSI number is stored as
    // typed and may be empty.
    name.Trim();
    if (name.IsEmpty())
    {
        AfxMessageBox(kBlankNameMessage);
        return;
    }
    if (!CheckConnection())
        return;
    CInspectors inspectors(m_pConnection);
    if (!inspectors.Open(CRecordset::dynaset))
        return;
    // The trimmed name and the PSI number go to the recordset's own add method.
    inspectors.AddInspector(name, psiNumber, 0);
}

void InspectorEditor::OnUpdate(const CString& idText)
{
    CString psiNumber;
    // Without the row's input there is nothing to save, so the update stops here.
    if (!ReadValue(CString(kRowInputPrefix) + idText, psiNumber))
        return;
    if (!CheckConnection())
        return;
    int id = 0;
    if (!ParseID(idText, id))
        return;
    CInspectors inspector(m_pConnection);
    if (!inspector.FindByID(id) || IsRecordsetEmpty(inspector))
        return;
    // Only the PSI number is written; the name is left as stored.
    inspector.Edit();
    inspector.m_strPSIInspectorNumber = psiNumber;
    inspector.Update();
}

void InspectorEditor::OnDelete(const CString& idText)
{
    if (!CheckConnection())
        return;
    int id = 0;
    if (!ParseID(idText, id))
        return;
    CString name;
    {
        CInspectors inspector(m_pConnection);
        if (!inspector.FindByID(id) || IsRecordsetEmpty(inspector))
            return;
        name = inspector.m_strName;
    }
    // Any answer but Yes leaves the inspector in place.
    if (AfxMessageBox("Are you sure you want to delete inspector '" + name + "'?", MB_YESNO) !=
        IDYES)
        return;
    // The identifier is bound as a number, never pasted from the page.
    m_pConnection->ExecuteSQL("UPDATE Inspectors Set IsDeleted = 1 Where ID = ?",
                              {CDBValue::Long(id)});
}
