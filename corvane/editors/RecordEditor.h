#pragma once
// The editor page over one kind of named record (the customers, the
// inspectors): lists the live records with their editable fields in place,
// adds one from the add form with its name trimmed and required, saves the
// changed fields of a row, and hides a record after asking. The name is the
// kind's first field.
//
// The kind is the class deriving from this one; it describes itself with
// public static members:
//   Recordset            the live records, by name, with m_ID, m_IsDeleted
//                        and FindByID(id) opening one as a dynaset
//   kFields              the fields, the name first
//   kListArea, kTableClass, kCellClass   the page's area and style classes
//   kListModeText, kAddModeText          the title's texts
//   kWindowTitle         the title of the editor's window
//   kMergeKind           the merge dialog's item kind
//   kNoun                the record in the delete question ("customer")
//   kDeleteStatement     hides the record whose ID is bound
//   kOpenFailedMessage   said when the table cannot be opened to add one;
//                        nullptr for none
//   IsNameAccepted(name) optional: false, after saying so, for a name the
//                        kind refuses (the typed text then stays on the
//                        page to be mended); a stored name that is not
//                        edited is never judged.

#include "base/MessageBox.h"
#include "database/core/DatabaseConnection.h"
#include "database/core/IsRecordsetEmpty.h"
#include "editors/HtmlEditorPage.h"
#include "editors/HtmlMarkup.h"
#include "editors/RecordField.h"

#include <array>
#include <iterator>

template <class Kind> class RecordEditor : public HtmlEditorPage
{
public:
    RecordEditor(HtmlPage& page, CDatabaseConnection* connection)
        : HtmlEditorPage(page, connection, Kind::kListArea)
    {
    }

    // Any name, for a kind that does not say otherwise.
    static bool IsNameAccepted(const CString&) { return true; }

protected:
    CString BuildList() override;
    CString BuildAddForm() override;
    const char* ListModeText() const override { return Kind::kListModeText; }
    const char* AddModeText() const override { return Kind::kAddModeText; }
    int MergeKind() const override { return Kind::kMergeKind; }
    void OnAddNewForm() override;
    void OnUpdate(const CString& idText) override;
    void OnDelete(const CString& idText) override;

private:
    // The kind is complete only in the members' bodies, so its field count
    // is asked for there.
    static constexpr std::size_t FieldCount() { return std::size(Kind::kFields); }

    static void AppendHeading(HtmlMarkup& markup, const char* text);
};

template <class Kind> void RecordEditor<Kind>::AppendHeading(HtmlMarkup& markup, const char* text)
{
    markup.AppendTag("TD", Kind::kCellClass);
    markup.AppendText(text);
    markup.AppendEndTag("TD");
}

template <class Kind> CString RecordEditor<Kind>::BuildList()
{
    if (!IsConnectionOpen())
        return CString();
    typename Kind::Recordset records(m_pConnection);
    if (!records.Open(CRecordset::forwardOnly) || IsRecordsetEmpty(records))
        return CString();
    HtmlMarkup markup;
    markup.AppendTag("FORM");
    markup.AppendTag("TABLE", Kind::kTableClass);
    markup.AppendTag("TR");
    for (const auto& field : Kind::kFields)
        AppendHeading(markup, field.listLabel);
    AppendHeading(markup, "&nbsp;");
    markup.AppendEndTag("TR");
    for (; !records.IsEOF(); records.MoveNext())
    {
        CString id;
        id.Format("%d", records.m_ID);
        markup.AppendTag("TR");
        for (const auto& field : Kind::kFields)
        {
            markup.AppendTag("TD", Kind::kCellClass);
            if (field.listInputPrefix)
                markup.AppendInput("ID=" + CString(field.listInputPrefix) + id + " TYPE=text",
                                   records.*field.member);
            else
                markup.AppendValue(records.*field.member);
            markup.AppendEndTag("TD");
        }
        markup.AppendUpdateDeleteCell(Kind::kCellClass, id);
        markup.AppendEndTag("TR");
    }
    markup.AppendEndTag("TABLE");
    markup.AppendEndTag("FORM");
    return markup.GetText();
}

template <class Kind> CString RecordEditor<Kind>::BuildAddForm()
{
    HtmlMarkup markup;
    markup.AppendTag("FORM");
    markup.AppendTag("TABLE", Kind::kTableClass);
    for (const auto& field : Kind::kFields)
        markup.AppendLabelledInputRow(Kind::kCellClass, field.addLabel,
                                      "INPUT ID=" + CString(field.addInputID) + " TYPE=text");
    markup.AppendEndTag("TABLE");
    markup.AppendAddCancelButtons();
    markup.AppendEndTag("FORM");
    return markup.GetText();
}

template <class Kind> void RecordEditor<Kind>::OnAddNewForm()
{
    std::array<CString, FieldCount()> values;
    // A field that cannot be read (its text was refused) adds nothing.
    for (std::size_t i = 0; i < FieldCount(); ++i)
        if (!ReadValue(Kind::kFields[i].addInputID, values[i]))
            return;
    // Only the name is trimmed; the other fields are stored as typed.
    CString& name = values[0];
    name.Trim();
    if (name.IsEmpty())
    {
        AfxMessageBox(kBlankNameMessage);
        return;
    }
    if (!Kind::IsNameAccepted(name))
    {
        KeepTypedText();
        return;
    }
    if (!CheckConnection())
        return;
    typename Kind::Recordset records(m_pConnection);
    if (!records.Open(CRecordset::dynaset))
    {
        if (Kind::kOpenFailedMessage != nullptr)
            AfxMessageBox(Kind::kOpenFailedMessage);
        return;
    }
    records.AddNew();
    for (std::size_t i = 0; i < FieldCount(); ++i)
        records.*Kind::kFields[i].member = values[i];
    records.m_IsDeleted = 0;
    records.Update();
}

template <class Kind> void RecordEditor<Kind>::OnUpdate(const CString& idText)
{
    // Only the fields the list edits are read, and only they are saved.
    std::array<CString, FieldCount()> values;
    for (std::size_t i = 0; i < FieldCount(); ++i)
    {
        const char* prefix = Kind::kFields[i].listInputPrefix;
        if (prefix != nullptr && !ReadValue(CString(prefix) + idText, values[i]))
            return;
    }
    if (!CheckConnection())
        return;
    int id = 0;
    if (!ParseID(idText, id))
        return;
    typename Kind::Recordset record(m_pConnection);
    if (!record.FindByID(id) || IsRecordsetEmpty(record))
        return;
    // A name stored before the kind's rule (by an older version) stays
    // editable in its other fields; only a new name must be one it takes.
    const auto& nameField = Kind::kFields[0];
    if (nameField.listInputPrefix != nullptr && values[0] != record.*nameField.member &&
        !Kind::IsNameAccepted(values[0]))
    {
        KeepTypedText();
        return;
    }
    record.Edit();
    for (std::size_t i = 0; i < FieldCount(); ++i)
        if (Kind::kFields[i].listInputPrefix != nullptr)
            record.*Kind::kFields[i].member = values[i];
    record.Update();
}

template <class Kind> void RecordEditor<Kind>::OnDelete(const CString& idText)
{
    if (!CheckConnection())
        return;
    int id = 0;
    if (!ParseID(idText, id))
        return;
    CString name;
    {
        typename Kind::Recordset record(m_pConnection);
        if (!record.FindByID(id) || IsRecordsetEmpty(record))
            return;
        name = record.*Kind::kFields[0].member;
    }
    if (AfxMessageBox("Are you sure you want to delete " + CString(Kind::kNoun) + " '" + name +
                          "'?",
                      MB_YESNO) != IDYES)
        return;
    // The identifier is bound as a number, never pasted from the page.
    m_pConnection->ExecuteSQL(Kind::kDeleteStatement, {CDBValue::Long(id)});
}
