#pragma once
// What the inspector and the customer editor pages share: a fixed page with
// a title area and a list area, both rebuilt from the database every time
// the page loads; image buttons routed by their ids; and the reload that a
// click inside a FORM causes, which shows the list again as the database
// holds it after the click's handler ran.
//
// Database errors in a handler are shown to the user and end that handler;
// the page stays usable.

#include "editors/HtmlPage.h"

#include <functional>

class CDatabaseConnection;

class HtmlEditorPage
{
public:
    static constexpr const char* kTitleArea = "formTitleDiv";
    static constexpr const char* kClosedDatabaseMessage =
        "The database is closed and database operations are not available.";
    static constexpr const char* kBlankNameMessage = "The Name field cannot be blank.";

    HtmlEditorPage(HtmlPage& page, CDatabaseConnection* connection, const char* listArea);
    virtual ~HtmlEditorPage() = default;
    HtmlEditorPage(const HtmlEditorPage&) = delete;
    HtmlEditorPage& operator=(const HtmlEditorPage&) = delete;

    // Each load of the page: the list, then the title, in list mode.
    void OnDocumentComplete();
    // A click on a button of the page. A click inside a FORM then reloads
    // the page (the list is built again from the database).
    void OnClick(const HtmlClick& click);

    // "ButtonClose": ends the dialog as cancelled.
    std::function<void()> m_close;
    // "ButtonMerge": runs the merge dialog for the item kind (0 customers,
    // 1 inspectors); true when it ended with OK.
    std::function<bool(int kind)> m_runMerge;

protected:
    // The list area in list mode; empty when the database gives no rows.
    virtual CString BuildList() = 0;
    virtual CString BuildAddForm() = 0;
    virtual const char* ListModeText() const = 0;
    virtual const char* AddModeText() const = 0;
    virtual int MergeKind() const = 0;
    virtual void OnAddNewForm() = 0;
    virtual void OnUpdate(const CString& idText) = 0;
    virtual void OnDelete(const CString& idText) = 0;

    // Shows the closed-database message when the connection is not open.
    bool CheckConnection() const;
    bool IsConnectionOpen() const;
    // The value typed into an input; false when the page lacks it.
    bool ReadValue(const char* id, CString& value) { return m_page.GetValue(id, value); }
    // A row identifier as the page gave it; false unless it is a whole
    // number.
    static bool ParseID(const CString& text, int& id);
    // Called by a handler that refused what was typed: the click's reload
    // is skipped, so the text stays in its fields to be mended.
    void KeepTypedText() { m_bKeepTypedText = true; }

    HtmlPage& m_page;
    CDatabaseConnection* m_pConnection;

private:
    CString BuildTitle(bool addMode) const;
    // The list area first; the title only when the list area was found.
    void WriteAreas(const CString& list, const CString& title);
    void Dispatch(const HtmlClick& click);

    const char* m_listArea;
    bool m_bKeepTypedText = false;
};
