/*
 * Character-wise helpers for code page 932 text. CharacterAt sets each character's width, and
 * searching, stepping back and trimming all advance by it.
 */
#include "barcode/PostalText.h"

#include "zipdb/record/CodePage932.h"

namespace postal
{
bool IsLeadByte(unsigned char c)
{
    return zipdb::IsLeadByte(c);
}

bool IsTrailByte(unsigned char c)
{
    return zipdb::IsTrailByte(c);
}

std::string_view CharacterAt(std::string_view text, size_t i)
{
    // A pair needs a following byte that passes the trail test, so a final lone lead byte stays
    // one byte.
    const bool pair = i + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[i])) &&
                      IsTrailByte(static_cast<unsigned char>(text[i + 1]));
    return text.substr(i, pair ? 2 : 1);
}

size_t FindText(std::string_view text, std::string_view what, size_t from)
{
    if (what.empty())
        return from <= text.size() ? from : std::string_view::npos;
    // Stepping by whole characters means a match can never start on a trail byte. An empty `what`
    // is found at `from`.
    for (size_t i = from; i < text.size(); i += CharacterAt(text, i).size())
        if (text.substr(i).starts_with(what))
            return i;
    return std::string_view::npos;
}

bool ContainsText(std::string_view text, std::string_view what)
{
    return FindText(text, what) != std::string_view::npos;
}

size_t PreviousCharacter(std::string_view text, size_t end)
{
    size_t start = 0;
    // Scans forward from 0, because a byte on its own cannot tell a trail from a lead. Returns 0
    // when `end` is 0.
    for (size_t i = 0; i < end && i < text.size(); i += CharacterAt(text, i).size())
        start = i;
    return start;
}

std::string_view Inside(std::string_view text)
{
    if (text.empty())
        return text;
    const size_t first = CharacterAt(text, 0).size();
    const size_t last = PreviousCharacter(text, text.size());
    return last > first ? text.substr(first, last - first) : std::string_view();
}

size_t CharacterEnd(std::string_view text, size_t limit)
{
    size_t end = 0;
    for (size_t i = 0; i < text.size();)
    {
        i += CharacterAt(text, i).size();
        // Stops before any character that would cross `limit`, so two two-byte characters with
        // limit 3 give 2.
        if (i > limit)
            break;
        end = i;
    }
    return end;
}
} // namespace postal
