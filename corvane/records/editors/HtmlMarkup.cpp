/*
 * Builds HTML text in m_text, one piece at a time. Tags, fixed text and attributes are appended
 * raw. AppendValue and AppendInput pass data through Escape, so stored text cannot break the
 * markup. Each end tag adds a newline.
 */
#include "editors/HtmlMarkup.h"

void HtmlMarkup::AppendTag(const char* tag, const char* cssClass)
{
    m_text += "<";
    m_text += tag;
    // With a null cssClass the tag gets no CLASS attribute.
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
    // Appended unescaped, so it suits fixed markup such as labels and entities.
    m_text += text;
}

void HtmlMarkup::AppendValue(const CString& value)
{
    m_text += Escape(value);
}

void HtmlMarkup::AppendInput(const CString& attributes, const CString& value)
{
    m_text += "<INPUT ";
    m_text += attributes;
    m_text += " VALUE=\"";
    m_text += Escape(value);
    m_text += "\">";
}

// Replaces the five HTML-special characters with entities, e.g. O'Brien & Sons becomes O&#39;Brien
// &amp; Sons; all other characters pass through.
CString HtmlMarkup::Escape(const CString& text)
{
    std::string out;
    // Reads up to the first NUL, so any characters after an embedded NUL are dropped.
    for (const char* p = text.GetString(); *p != '\0'; ++p)
    {
        switch (*p)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += *p;
        }
    }
    return CString(std::move(out));
}
