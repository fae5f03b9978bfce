#pragma once
// The process's ANSI code page: the code page of CString's 8-bit text where
// it meets the world in UTF-8 (D-Bus, file names, messages, logs, windows).
// It is Windows-1252 unless a program chooses another at its start, before
// any other thread runs; the label server takes code page 932 in a shop that
// prints Japanese addresses, as a Japanese Windows ran it. The registry both
// programs share holds its string values in UTF-8 and hands them to each
// program in its own code page; its key and value names stay in
// Windows-1252 whatever the choice.

#include <string>
#include <string_view>

namespace AnsiCodePage
{
constexpr int kWestern = 1252;
constexpr int kJapanese = 932;

// False, and the code page left as it was, for one that cannot be used.
bool Set(int codePage);
int Get();

// Text in the code page to UTF-8. A byte (or pair) that is no character of
// the code page becomes '?'.
std::string ToUtf8(std::string_view text);
void ToUtf8(std::string_view text, std::string& out);
// UTF-8 to the code page. A character the code page lacks becomes '?' (a
// Latin letter outside Windows-1252 loses its mark, as Windows writes it),
// and so does each malformed sequence.
std::string FromUtf8(std::string_view utf8);
void FromUtf8(std::string_view utf8, std::string& out);

// The characters of `utf8` that the code page cannot hold as they are (the
// ones FromUtf8 would turn into '?' or write without their mark), each once,
// in the order they first appear; empty when the text is held whole.
// Malformed sequences are not counted: typed text is well formed.
std::u32string Unrepresentable(std::string_view utf8);

// Whether the code page writes two-byte characters (932 does).
bool IsDoubleByte();
// The first byte of a two-byte character of the code page (never in
// Windows-1252).
bool IsLeadByte(unsigned char byte);
// The length in bytes of the character at `at` (1 or 2; 1 for a lead byte
// that ends the text).
int CharLength(std::string_view text, std::size_t at);
// The length of the longest start of `text` of at most `limit` bytes that
// cuts no character in two.
std::size_t WholeCharsLength(std::string_view text, std::size_t limit);
} // namespace AnsiCodePage
