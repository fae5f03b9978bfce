/*
 * Turns barcode data into a list of bar values. Data in the direct form (a leading 7-digit postal
 * code, then only letters, digits and "-") goes straight to the bars. Other data is matched as an
 * address, and its postal code is joined with the address display number of the text after the
 * matched place. CodeCharacters maps the code string to 20 code character values, CheckValue adds
 * one more, and Bars frames them with start and stop bars. Encode keeps its last lookup in the
 * caller's AddressLookupResult, so encoding the same data again skips the search.
 */
#include "barcode/PostalBarcode.h"

#include "barcode/PostalAddressMatch.h"
#include "barcode/PostalLookupContext.h"

#include <array>
#include <cctype>

namespace postal
{
namespace
{
// The published table: three bars per code character.
constexpr std::array<std::array<uint8_t, 3>, 19> kCharacterBars = {{
    {1, 4, 4}, {1, 1, 4}, {1, 3, 2}, {3, 1, 2}, {1, 2, 3}, {1, 4, 1}, {3, 2, 1},
    {2, 1, 3}, {2, 3, 1}, {4, 1, 1}, {4, 1, 4}, {3, 2, 4}, {3, 4, 2}, {2, 3, 4},
    {4, 3, 2}, {2, 4, 3}, {4, 2, 3}, {4, 4, 1}, {1, 1, 1},
}};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

size_t LeadingPostalCode(std::string_view data, std::string* digits)
{
    if (data.size() < 7)
        return 0;
    // A "-" at index 3 makes the code 8 bytes long: "123-4567" gives 8 and "1234567" gives 7.
    // "123-456" is only 7 bytes, so it is read as 7 and fails at the "-".
    const size_t length = (data.size() >= 8 && data[3] == '-') ? 8 : 7;
    std::string found;
    for (size_t i = 0; i < length; ++i)
    {
        // The hyphen's place is skipped, so `found` always holds exactly 7 digits.
        if (length == 8 && i == 3)
            continue;
        if (!IsDigit(data[i]))
            return 0;
        found += data[i];
    }
    if (digits)
        *digits = found;
    return length;
}
bool IsDirectForm(std::string_view data, std::string* code)
{
    std::string digits;
    const size_t length = LeadingPostalCode(data, &digits);
    if (length == 0)
        return false;
    // Anything else after the code sends the data down the address path; for example "1234567 1-2"
    // fails at the space.
    for (size_t i = length; i < data.size(); ++i)
        if (!IsDigit(data[i]) && !IsLetter(data[i]) && data[i] != '-')
            return false;
    if (code)
        *code = digits + std::string(data.substr(length));
    return true;
}

bool CodeFromAddress(std::string_view address, std::string& code)
{
    AddressLookupResult found;
    // The match runs with no lookup context; placeLength marks where the display number part
    // begins.
    if (!PostalAddressMatch(nullptr, address).Run(found))
        return false;
    code = found.code + AddressDisplayNumber(address.substr(found.placeLength));
    return true;
}

std::vector<int> CodeCharacters(std::string_view code)
{
    std::vector<int> body;
    for (const char raw : code)
    {
        if (static_cast<int>(body.size()) >= kBodyLength)
            break;
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
        if (IsDigit(c))
            body.push_back(c - '0');
        else if (c == '-')
            body.push_back(kHyphen);
        else if (c >= 'A' && c <= 'Z')
        {
            // A letter becomes a control character and a digit: 'C' (position 2) gives 11 and 2,
            // 'K' (10) gives 12 and 0, 'Z' (25) gives 13 and 5.
            const int position = c - 'A';
            body.push_back(kCC1 + position / 10);
            // At the 20th place only the control character goes in.
            if (static_cast<int>(body.size()) < kBodyLength)
                body.push_back(position % 10);
        }
    }
    // A short body is padded with CC4 (14) up to 20 values.
    while (static_cast<int>(body.size()) < kBodyLength)
        body.push_back(kCC4);
    return body;
}

int CheckValue(const std::vector<int>& body)
{
    int sum = 0;
    for (const int v : body)
        sum += v;
    // The check makes the sum plus the check a multiple of 19. A sum of 40 leaves 2, so the check
    // is 17; a sum of 38 leaves 0, giving 19, which becomes 0.
    const int check = 19 - sum % 19;
    return check == 19 ? 0 : check;
}

std::vector<uint8_t> Bars(std::string_view code)
{
    const std::vector<int> body = CodeCharacters(code);
    // There are 2 start bars, 20 × 3 body bars, 3 check bars and 2 stop bars, 67 in all. Every
    // value, the check included, lies in 0..18, within the table.
    std::vector<uint8_t> bars = {kLong, kLower};
    for (const int v : body)
        bars.insert(bars.end(), kCharacterBars[v].begin(), kCharacterBars[v].end());
    const auto& check = kCharacterBars[static_cast<size_t>(CheckValue(body))];
    bars.insert(bars.end(), check.begin(), check.end());
    bars.push_back(kLower);
    bars.push_back(kLong);
    return bars;
}

std::vector<uint8_t> Encode(std::string_view data, const AddressDatabase& database,
                            AddressLookupResult& cached, const WideForms& forms)
{
    std::string code;
    if (IsDirectForm(data, &code))
        return Bars(code);
    // A result kept for other data (the object was given new text, loaded
    // or merged) is looked up afresh.
    if (!cached.found || cached.query != data)
    {
        // The data's lookup context lasts as long as this encoding.
        PostalLookupContext context(database.library, database.path);
        AddressLookupResult found;
        if (!PostalAddressMatch(&context, data).Run(found))
            return {};
        found.query = std::string(data);
        cached = std::move(found);
    }
    return Bars(cached.code + AddressDisplayNumber(data.substr(cached.placeLength), forms));
}

std::vector<uint8_t> Encode(std::string_view data)
{
    // A default AddressDatabase has a null library and an empty path, so the context built from it
    // stays closed. The lookup result lands in a local and is dropped.
    AddressLookupResult none;
    return Encode(data, AddressDatabase{}, none);
}
} // namespace postal
