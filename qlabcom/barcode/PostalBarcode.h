#pragma once
// The Japan Post customer barcode: a four-state code of the 7-digit postal
// code and the address display number. The data is given directly
// ("123-4567" then digits, letters and "-"), or as an address (code page
// 932 text), which the postal address library looks up to find its postal
// code; without the library or its data an address is understood only when
// it begins with its 7-digit postal code.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PostalLibrary;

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

// The double-byte forms the display number folds to single bytes: the
// first and last full-width digit, the full-width space, the first and last
// full-width capital and small letter (lead byte x 256 + trail byte), as the
// barcode's strings 14020 to 14026 give them.
struct WideForms
{
    uint16_t digitFirst = 0x824F; // ０
    uint16_t digitLast = 0x8258;  // ９
    uint16_t space = 0x8140;      // the full-width space
    uint16_t upperFirst = 0x8260; // Ａ
    uint16_t upperLast = 0x8279;  // Ｚ
    uint16_t lowerFirst = 0x8281; // ａ
    uint16_t lowerLast = 0x829A;  // ｚ
};

// Where addresses are looked up: the loaded postal address library (null
// when it is not there) and the path of its data file.
struct AddressDatabase
{
    const PostalLibrary* library = nullptr;
    std::string path;
};

// What a barcode keeps of its last address lookup, so that encoding the
// same data again does not search again; emptied when the data changes.
struct AddressLookupResult
{
    bool found = false;
    std::string code;       // the 7-digit postal code
    size_t placeLength = 0; // the place part of the address, in bytes
    std::string query;      // the data it was found for
};

// The 7-digit postal code the data begins with: its length in the data (7,
// or 8 with a "-" after the third digit), 0 when there is none; `digits`
// gets the 7 digits.
size_t LeadingPostalCode(std::string_view data, std::string* digits = nullptr);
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
std::string AddressDisplayNumber(std::string_view rest, const WideForms& forms = {});
// Its first two steps, on their own: each run of Kanji numerals that stands
// before "丁", "番", "号", "線", "の", "ノ" or "地割" becomes its decimal value;
std::string KanjiNumeralsToDigits(std::string_view text);
// full-width letters, digits and signs become their single-byte forms,
// upper-cased.
std::string FoldToSingleByte(std::string_view text, const WideForms& forms = {});
// The 20 code characters of a code string.
std::vector<int> CodeCharacters(std::string_view code);
// Start, the characters' bars, check, stop: 67 bars for a full body.
std::vector<uint8_t> Bars(std::string_view code);
// The check character's value for the body.
int CheckValue(const std::vector<int>& body);
// The data turned into bars (direct form, or an address looked up in
// `database` unless `cached` holds its result already), empty on failure.
std::vector<uint8_t> Encode(std::string_view data, const AddressDatabase& database,
                            AddressLookupResult& cached, const WideForms& forms = {});
// The same without the address database.
std::vector<uint8_t> Encode(std::string_view data);
} // namespace postal
