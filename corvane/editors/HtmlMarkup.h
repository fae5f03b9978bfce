#pragma once
// Builds the markup of an editor page's areas as text. Tags and the page's
// own texts go in as they are; every value that comes from the database or
// the user goes in through AppendValue or AppendInput, escaped by
// EscapeMarkup, so that a name can never become markup of its own.

#include "base/String.h"

class HtmlMarkup
{
public:
    // "<tag>", or "<tag CLASS="cssClass">". A tag may carry attributes of
    // its own ("INPUT ID=Name TYPE=text").
    void AppendTag(const char* tag, const char* cssClass = nullptr);
    // "</tag>" and a line feed.
    void AppendEndTag(const char* tag);
    // The page's own text, unchanged.
    void AppendText(const char* text);
    // A value shown as text.
    void AppendValue(const CString& value);
    // An INPUT carrying `value` as its VALUE attribute, in double quotes.
    void AppendInput(const CString& attributes, const CString& value);

    // The editors' shared pieces: a row's cell with its Update and Delete
    // buttons for record `id`; a row of the add form with its label and
    // input; the add form's Add New and Cancel buttons.
    void AppendUpdateDeleteCell(const char* cssClass, const CString& id);
    void AppendLabelledInputRow(const char* cssClass, const char* label, const CString& inputTag);
    void AppendAddCancelButtons();

    const CString& GetText() const { return m_text; }

private:
    CString m_text;
};
