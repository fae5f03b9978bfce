/*
 * Splits a mask into two parallel strings, one holding each position's placeholder and one holding
 * its literal, with byte 8 marking the empty side, and uses them to check, type and reshape text.
 * SetMask must run first. Fits and Literal read the two strings, Type edits a text and caret one
 * keystroke at a time, and Conform rebuilds a whole text through the mask.
 */
#include "grid/GridMask.h"

#include <cctype>
#include <cstring>

namespace
{
constexpr char kTemplate = 8;
}

bool CGridMask::IsPlaceholder(char ch)
{
    // The NUL check is needed because strchr also finds the terminator, which would make '\0'
    // count as a placeholder.
    return ch != '\0' && std::strchr("09#L?Aa&C", ch) != nullptr;
}

void CGridMask::SetMask(const char* mask)
{
    m_placeholders.Empty();
    m_literals.Empty();
    m_on = mask && *mask;
    // The limit counts backslashes even though they add no position, so it can exceed GetLength:
    // the mask "\(000" gives limit 5 and length 4.
    m_limit = m_on ? static_cast<int>(std::strlen(mask)) : 0;
    if (!m_on)
        return;
    for (const char* p = mask; *p; ++p)
    {
        // A trailing backslash with nothing after it falls through and is kept as a literal
        // backslash.
        if (*p == '\\' && p[1])
        {
            ++p;
            m_placeholders += kTemplate;
            m_literals += *p;
        }
        else if (IsPlaceholder(*p))
        {
            m_placeholders += *p;
            m_literals += kTemplate;
        }
        else
        {
            m_placeholders += kTemplate;
            m_literals += *p;
        }
    }
}

bool CGridMask::IsLiteral(int position) const
{
    return position >= 0 && position < m_literals.GetLength() && m_literals[position] != kTemplate;
}

char CGridMask::Literal(int position) const
{
    return IsLiteral(position) ? m_literals[position] : '\0';
}

bool CGridMask::Fits(int position, char ch) const
{
    if (position < 0 || position >= m_placeholders.GetLength())
        return false;
    auto u = static_cast<unsigned char>(ch);
    switch (m_placeholders[position])
    {
    case '0':
        return std::isdigit(u) != 0;
    case '9':
        return std::isdigit(u) || ch == ' ';
    case '#':
        return std::isdigit(u) || ch == ' ' || ch == '+' || ch == '-';
    case 'L':
        return std::isalpha(u) != 0;
    case '?':
        return std::isalpha(u) || ch == ' ';
    case 'A':
        return std::isalnum(u) != 0;
    case 'a':
        return std::isalnum(u) || ch == ' ';
    case '&':
    case 'C':
        return u >= 32;
    default:
        return true;
    }
}

bool CGridMask::Type(CString& text, int& selStart, int& selEnd, char ch,
                     const std::function<bool(char&)>& accept) const
{
    if (selEnd > selStart)
    {
        text.Delete(selStart, selEnd - selStart);
        selEnd = selStart;
    }
    int position = selStart;
    if (position >= GetLength())
        return false;
    // The edit takes no character past its text limit: a full field keeps
    // its text, the literal included.
    const auto room = [&] { return text.GetLength() < m_limit; };
    // Only the one literal at the caret is inserted per keystroke; with the mask "(000)", typing
    // '5' at position 0 inserts "(" and then the '5' at position 1.
    if (IsLiteral(position) && room())
    {
        text.Insert(position, Literal(position));
        ++position;
        selStart = selEnd = position;
    }
    if (!Fits(position, ch) || (accept && !accept(ch)) || !room())
        return false;
    text.Insert(position, ch);
    selStart = selEnd = position + 1;
    return true;
}

CString CGridMask::Conform(const CString& text) const
{
    if (!m_on)
        return text;
    CString result;
    int used = 0;
    for (int position = 0; position < GetLength() && used < text.GetLength(); ++position)
    {
        if (IsLiteral(position))
        {
            // The literal stands in a text typed through the mask too: it is
            // taken as the literal, never as the next position's character,
            // which would push the text's last one out.
            result += Literal(position);
            if (text[used] == Literal(position))
                ++used;
            continue;
        }
        // Characters that fit no placeholder are skipped rather than failing the text; the mask
        // "00" turns "1x2" into "12".
        while (used < text.GetLength() && !Fits(position, text[used]))
            ++used;
        if (used >= text.GetLength())
            break;
        result += text[used++];
    }
    return result;
}
