/*
 * Drives an editor page: each load writes the list area and then the title, and each click is
 * routed by its button id to the handler that a derived editor supplies. Building the list and
 * running a click's handler both go through ReportingDBErrors, so a database error ends only that
 * step. After a click inside a FORM the list is rebuilt at once, unless the handler called
 * KeepTypedText.
 */
#include "editors/HtmlEditorPage.h"

#include "base/MessageBox.h"
#include "database/core/DatabaseConnection.h"
#include "editors/HtmlMarkup.h"
#include "odbc/DBException.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

HtmlEditorPage::HtmlEditorPage(HtmlPage& page, CDatabaseConnection* connection,
                               const char* listArea)
    : m_page(page), m_pConnection(connection), m_listArea(listArea)
{
}

void HtmlEditorPage::OnDocumentComplete()
{
    const CString list = ReportingDBErrors("The list could not be read from the database.",
                                           CString(), [this] { return BuildList(); });
    WriteAreas(list, BuildTitle(false));
}

void HtmlEditorPage::OnClick(const HtmlClick& click)
{
    // Cleared before each click, so a refusal on an earlier click cannot suppress this click's
    // reload.
    m_bKeepTypedText = false;
    ReportingDBErrors("The change could not be made in the database.", 0,
                      [&]
                      {
                          Dispatch(click);
                          return 0;
                      });
    // Clicks outside a FORM, such as the title's Add New, keep what they wrote, so the add form
    // stays on screen.
    if (click.m_bInForm && !m_bKeepTypedText)
        OnDocumentComplete();
}

void HtmlEditorPage::Dispatch(const HtmlClick& click)
{
    const CString& id = click.m_strID;
    if (id == "ButtonUpdate")
        OnUpdate(click.m_strValue);
    else if (id == "ButtonDelete")
        OnDelete(click.m_strValue);
    else if (id == "ButtonClose")
    {
        // The callbacks are optional, so an unset std::function is tested here; calling one would
        // throw std::bad_function_call.
        if (m_close)
            m_close();
    }
    else if (id == "ButtonAddNew")
        WriteAreas(BuildAddForm(), BuildTitle(true));
    else if (id == "ButtonAddNewForm")
        OnAddNewForm();
    else if (id == "ButtonMerge")
    {
        // The title stays; only the list shows the merged rows.
        if (m_runMerge && m_runMerge(MergeKind()))
            m_page.SetInnerHtml(m_listArea, BuildList());
    }
    // "ButtonCancelForm" does nothing: the reload shows the list again.
}

CString HtmlEditorPage::BuildTitle(bool addMode) const
{
    HtmlMarkup markup;
    markup.AppendTag("TABLE", "DialogDescription");
    markup.AppendTag("TR");
    markup.AppendTag("TD", "DialogDescriptionText");
    markup.AppendTag("P");
    markup.AppendText(addMode ? AddModeText() : ListModeText());
    markup.AppendEndTag("P");
    markup.AppendEndTag("TD");
    markup.AppendTag("TD", "DialogDescriptionActions");
    // In add mode the Close, Add New and Merge buttons are left out, so the only actions offered
    // are the add form's own Add New and Cancel.
    if (!addMode)
    {
        markup.AppendTag(
            "INPUT CLASS=DialogDescriptionAction TYPE=image SRC=closebutton.gif ID=ButtonClose");
        markup.AppendTag("BR");
        markup.AppendTag(
            "INPUT CLASS=DialogDescriptionAction TYPE=image SRC=addnewbutton.gif ID=ButtonAddNew");
        markup.AppendTag("BR");
        markup.AppendTag(
            "INPUT CLASS=DialogDescriptionAction TYPE=image SRC=mergebutton.gif ID=ButtonMerge");
    }
    markup.AppendEndTag("TD");
    markup.AppendEndTag("TR");
    markup.AppendEndTag("TABLE");
    markup.AppendTag("HR");
    return markup.GetText();
}

void HtmlEditorPage::WriteAreas(const CString& list, const CString& title)
{
    if (m_page.SetInnerHtml(m_listArea, list))
        m_page.SetInnerHtml(kTitleArea, title);
}

bool HtmlEditorPage::IsConnectionOpen() const
{
    return m_pConnection != nullptr && m_pConnection->IsOpen();
}

bool HtmlEditorPage::CheckConnection() const
{
    if (IsConnectionOpen())
        return true;
    AfxMessageBox(kClosedDatabaseMessage);
    return false;
}

bool HtmlEditorPage::ParseID(const CString& text, int& id)
{
    const char* begin = text.GetString();
    char* end = nullptr;
    // strtol sets errno only on failure, so it is cleared first to tell an out-of-range value from
    // a stale error.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // Example: "42" gives 42 and " -7" gives -7, since strtol accepts leading spaces and a sign;
    // "", "42x" and values beyond int's range are refused.
    if (end == begin || *end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX)
        return false;
    id = static_cast<int>(value);
    return true;
}
