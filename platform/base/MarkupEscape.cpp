/*
 * Escapes text for markup one byte at a time: each of the five ASCII characters becomes its
 * reference, and every other byte passes through, including those of multibyte characters.
 */
#include "base/MarkupEscape.h"

#include <string>

CString EscapeMarkup(const CString& text)
{
    std::string out;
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
