#pragma once
// One one-dimensional symbol as the encoder hands it to the barcode object:
// the modules of the main bars, the modules of the second pass (the guard
// bars that reach below the main bars, or the lower row of the postal
// code), and the human-readable text.
//
// Protocol numbers and what they are (the stored labels' numbering):
//
//  | No. | Symbology            | Human-readable text                        |
//  |-----|----------------------|--------------------------------------------|
//  |  0  | Code 39              | "*" data [mod-43 check] "*"                |
//  |  1  | Code 93              | data (its two checks are not shown)        |
//  |  2  | UPC-A                | 12 digits, check last                      |
//  |  3  | UPC-E                | 8 digits: number system, 6, check          |
//  |  4  | EAN-13               | 13 digits, check last                      |
//  |  5  | EAN-8                | 8 digits, check last                       |
//  |  6  | Codabar              | data with its start/stop letters [check]   |
//  |  7  | Code 128             | data                                       |
//  |  8  | GS1-128 (FNC1 first) | the data string itself (drawn by the obj.) |
//  |  9  | POSTNET              | none (5, 9 or 11 digits, two rows)         |
//  | 10  | Interleaved 2 of 5   | digits [check], a leading 0 when odd       |
//  | 11  | EAN-13 + 2 add-on    | 13 digits, then the 2 add-on digits        |
//  | 12  | EAN-13 + 5 add-on    | 13 digits, then the 5 add-on digits        |
//
// The fixed text groups, the typed check character compared with the text's
// last (2-5) or 13th (11, 12) character, the start/stop letters of 6, the
// escapes and parenthesis removal of 7 and 8, the 5-or-9-digit cut and two
// rows of 9, and the odd lengths of 10 fix these choices.
//
// Width codes: code k draws a narrow element k + 2 modules wide (2, 3, 4),
// so that with the module sizes of the resolution table a narrow element
// is 6, 8, 12 or 16 label units for `Width` 0..3, the values the label file
// stores. Element-width codes (39, Codabar, 2 of 5) draw a wide element
// `Ratio` 0: 3, 1: 2.5 (rounded down), 2: 2 times the narrow one. POSTNET
// ignores the width code: one module per bar or space.

#include <string>
#include <string_view>
#include <vector>

namespace linear
{
constexpr int kCode39 = 0;
constexpr int kCode93 = 1;
constexpr int kUpcA = 2;
constexpr int kUpcE = 3;
constexpr int kEan13 = 4;
constexpr int kEan8 = 5;
constexpr int kCodabar = 6;
constexpr int kCode128 = 7;
constexpr int kGs1_128 = 8;
constexpr int kPostnet = 9;
constexpr int kInterleaved = 10;
constexpr int kEan13Add2 = 11;
constexpr int kEan13Add5 = 12;

// The data bytes the escapes of protocols 7 and 8 turn into: 0xB0 + n for
// the control character n (0 to 31), 0xD1 to 0xD4 for FNC1 to FNC4.
constexpr unsigned char kEscapedControl = 0xB0;
constexpr unsigned char kFnc1 = 0xD1;
constexpr unsigned char kFnc4 = 0xD4;
// Whether `b` is one of those escape bytes (a control character or a
// function character).
constexpr bool IsEscapedByte(unsigned char b)
{
    return (b >= kEscapedControl && b < kEscapedControl + 32) || (b >= kFnc1 && b <= kFnc4);
}

struct LinearSymbol
{
    std::vector<bool> bars;
    std::vector<bool> second; // empty when the protocol draws one pass
    std::string text;
    std::string error; // why nothing was encoded
    bool IsValid() const { return error.empty() && !bars.empty(); }
};

bool IsProtocol(int protocol);
// Shortest and longest data in characters.
bool GetLimits(int protocol, int& minimum, int& maximum);
// The data as it will be encoded (upper case where the symbology has no
// lower case); false with nothing written when a character cannot be
// encoded.
bool CheckData(int protocol, std::string_view data, std::string& normalised);
LinearSymbol Encode(int protocol, std::string_view data, int widthCode, int checkDigit, int ratio);
} // namespace linear
