/*
 * Accumulates page markup in one CString by appending opening tags, end tags, raw page text and
 * escaped values, and callers read the result with GetText. The editor helpers combine these basic
 * appends into shared cells, rows and button bars.
 */
#include "editors/HtmlMarkup.h"

#include "base/MarkupEscape.h"

void HtmlMarkup::AppendTag(const char* tag, const char* cssClass)
{
    m_text += "<";
    m_text += tag;
    // A null class leaves the tag bare, as in "<TR>".
    if (cssClass != nullptr)
    {
        m_text += " CLASS=\"";
        m_text += cssClass;
        m_text += "\"";
    }
    m_text += ">";
}

void HtmlMarkup::AppendEndTag(const char* tag)
{
    m_text += "</";
    m_text += tag;
    m_text += ">\n";
}

void HtmlMarkup::AppendText(const char* text)
{
    m_text += text;
}

void HtmlMarkup::AppendValue(const CString& value)
{
    m_text += EscapeMarkup(value);
}

void HtmlMarkup::AppendInput(const CString& attributes, const CString& value)
{
    m_text += "<INPUT ";
    m_text += attributes;
    m_text += " VALUE=\"";
    // Escaped so that a quote in the value cannot close the attribute early.
    m_text += EscapeMarkup(value);
    m_text += "\">";
}

void HtmlMarkup::AppendUpdateDeleteCell(const char* cssClass, const CString& id)
{
    AppendTag("TD", cssClass);
    // Both buttons carry the record id as VALUE, which the page reports as the click's value and
    // Dispatch passes to OnUpdate or OnDelete.
    AppendTag("INPUT TYPE=image SRC=updatebutton.gif ID=ButtonUpdate VALUE=" + id);
    AppendText("&nbsp;");
    AppendTag("INPUT TYPE=image SRC=deletebutton.gif ID=ButtonDelete VALUE=" + id);
    AppendEndTag("TD");
}

void HtmlMarkup::AppendLabelledInputRow(const char* cssClass, const char* label,
                                        const CString& inputTag)
{
    AppendTag("TR");
    AppendTag("TD", cssClass);
    AppendText(label);
    AppendEndTag("TD");
    AppendTag("TD", cssClass);
    AppendTag(inputTag);
    AppendEndTag("TD");
    AppendEndTag("TR");
}

void HtmlMarkup::AppendAddCancelButtons()
{
    AppendTag("P");
    AppendTag(
        "INPUT CLASS=DialogDescriptionAction TYPE=image SRC=addnewbutton.gif ID=ButtonAddNewForm");
    AppendText("&nbsp;");
    AppendTag("INPUT CLASS=DialogDescriptionAction TYPE=image SRC=cancelbutton.gif "
              "ID=ButtonCancelForm");
    AppendEndTag("P");
}
