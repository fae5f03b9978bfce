#pragma once
// The one conversion between the program's 8-bit text (the Windows-1252 code
// page, as every stored file and record holds it) and UTF-8 (what Linux, GTK,
// the file system, the database drivers and D-Bus speak). It is used only at
// those edges; inside the program text stays in Windows-1252.

#include <string>
#include <string_view>

// Every byte maps to one character. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// value, as Windows does, so that any byte string survives a round trip.
std::string Win1252ToUtf8(std::string_view bytes);
// The same into `out`, whose buffer is reused (a parameter bound row after row).
void Win1252ToUtf8(std::string_view bytes, std::string& out);

// The letters of Latin Extended-A outside the code page lose their marks, as
// Windows writes them ("Gdańsk" becomes "Gdansk"), so that a name keeps its
// letters; other characters outside the code page, and malformed UTF-8,
// become '?'.
std::string Utf8ToWin1252(std::string_view utf8);
// The same into `out`, whose buffer is reused (a column read row after row).
void Utf8ToWin1252(std::string_view utf8, std::string& out);

// The Unicode code point of one Windows-1252 byte, and the byte of a code
// point (or '?' when the code page has none).
char32_t Win1252ToCodePoint(unsigned char byte);
char CodePointToWin1252(char32_t codePoint);

// Decodes one UTF-8 sequence at `pos` into `codePoint` and moves past it;
// false for a malformed sequence.
bool DecodeUtf8(std::string_view utf8, std::size_t& pos, char32_t& codePoint);
// The byte of a code point, a letter of Latin Extended-A without its mark,
// else '?'.
char BestFitWin1252(char32_t codePoint);
