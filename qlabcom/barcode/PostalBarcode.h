#pragma once
// The Japan Post customer barcode: a four-state code of the 7-digit postal
// code and the address display number. The data is given directly
// ("123-4567" then digits, letters and "-"), or as an address; the address
// database that turns place names into postal codes is outside the system,
// so an address is only understood when it begins with its 7-digit postal
// code (the rest gives the display number).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace postal
{
// Bar values.
constexpr uint8_t kLong = 1;
constexpr uint8_t kUpper = 2;
constexpr uint8_t kLower = 3;
constexpr uint8_t kTiming = 4;
constexpr int kBodyLength = 20;
constexpr size_t kBarStoreSize = 100;

// Code character values: "0"-"9" are 0-9, "-" 10, "CC1".."CC8" 11..18.
constexpr int kHyphen = 10;
constexpr int kCC1 = 11;
constexpr int kCC4 = 14;

// The direct form: 7 digits (a "-" after the third allowed) and then only
// letters, digits and "-". `code` gets the data without that "-".
bool IsDirectForm(std::string_view data, std::string* code = nullptr);
// An address that begins with a 7-digit postal code: the code string of
// postal code and display number; false otherwise.
bool CodeFromAddress(std::string_view address, std::string& code);
// The address display number of the text behind the matched place (code
// page 932): Kanji numbers before a block, lot or number marker become
// digits, full-width forms single-byte, and what is no part of the number
// goes.
std::string AddressDisplayNumber(std::string_view rest);
// Its first two steps, on their own: each run of Kanji numerals that stands
// before "丁", "番", "号", "線", "の", "ノ" or "地割" becomes its decimal value;
std::string KanjiNumeralsToDigits(std::string_view text);
// full-width letters, digits and signs become their single-byte forms,
// upper-cased.
std::string FoldToSingleByte(std::string_view text);
// The 20 code characters of a code string.
std::vector<int> CodeCharacters(std::string_view code);
// Start, the characters' bars, check, stop: 67 bars for a full body.
std::vector<uint8_t> Bars(std::string_view code);
// The check character's value for the body.
int CheckValue(const std::vector<int>& body);
// The data turned into bars (direct form or address), empty on failure.
std::vector<uint8_t> Encode(std::string_view data);
} // namespace postal
