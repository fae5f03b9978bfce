#pragma once
// Addresses are code page 932 text: one or two bytes a character. Whatever
// looks for a word in them goes by characters, so that a trail byte and the
// lead byte after it are never taken for a character of their own.

#include <cstddef>
#include <string_view>

namespace postal
{
bool IsLeadByte(unsigned char c);
bool IsTrailByte(unsigned char c);
// The character at `i`: its bytes. A lead byte without a trail byte after it
// (damaged text, or text of another code page) stands alone.
std::string_view CharacterAt(std::string_view text, size_t i);
// Where `what` begins in `text` at a character's start, from `from` (a
// character's start); npos when it does not.
size_t FindText(std::string_view text, std::string_view what, size_t from = 0);
bool ContainsText(std::string_view text, std::string_view what);
// The start of the character that ends at `end` (a character's end).
size_t PreviousCharacter(std::string_view text, size_t end);
// The end of the last whole character within the first `limit` bytes.
size_t CharacterEnd(std::string_view text, size_t limit);
// The text without its first and last character (empty when it has no
// more than two).
std::string_view Inside(std::string_view text);
} // namespace postal
