/*
 * Supplies the barcode module's texts by resource number. RegisterTexts puts the file names, the
 * messages and seven double-byte forms into the string table, Register does that once per process,
 * and Load and LoadWideForms read them back. LoadWideForms turns each form's first character into
 * a 16-bit code for postal::WideForms.
 */
#include "barcode/PostalStrings.h"

#include "barcode/PostalText.h"
#include "base/StringTable.h"

#include <mutex>

namespace postalstrings
{
void Register()
{
    // call_once makes concurrent first callers register the texts a single time, and later calls
    // return at once.
    static std::once_flag once;
    std::call_once(once, [] { RegisterTexts(); });
}

void RegisterTexts()
{
    AfxRegisterStrings({
        {kLibraryFile, "libzipdb.so"},
        {kDatabaseFile, "postal-addresses.txt"},
        {kUnavailable,
         "The postal address data cannot be used: the postal address library or its data "
         "file is missing or damaged. An address can be printed as a customer barcode only "
         "when it begins with its 7-digit postal code, or when the postal code and display "
         "number are given as they are (such as 123-4567 1-2-3)."},
        {kNotFound, "The address was not found in the postal address data."},
        {kNotSearchable,
         "The address cannot be looked up: it is empty, too long or not Japanese text."},
        {kSearchFailed, "The postal address library failed to look the address up."},
        // The full-width forms in code page 932: ０ ９, the space, Ａ Ｚ, ａ ｚ.
        {kFirstWideForm + 0, "\x82\x4F"},
        {kFirstWideForm + 1, "\x82\x58"},
        {kFirstWideForm + 2, "\x81\x40"},
        {kFirstWideForm + 3, "\x82\x60"},
        {kFirstWideForm + 4, "\x82\x79"},
        {kFirstWideForm + 5, "\x82\x81"},
        {kFirstWideForm + 6, "\x82\x9A"},
    });
}

CString Load(UINT id)
{
    CString text;
    AfxLoadString(id, text);
    return text;
}

postal::WideForms LoadWideForms()
{
    const auto code = [](UINT id, uint16_t single) -> uint16_t
    {
        const CString text = Load(id);
        const std::string_view ch = postal::CharacterAt(text.view(), 0);
        // An empty text, or one starting with a NUL byte, falls back to the single-byte default
        // passed in.
        if (ch.empty() || ch[0] == '\0')
            return single;
        if (ch.size() == 1)
            return static_cast<unsigned char>(ch[0]);
        // A two-byte character becomes lead << 8 | trail, so bytes 0x82 and 0x4F give 0x824F.
        return static_cast<uint16_t>(static_cast<unsigned char>(ch[0]) << 8 |
                                     static_cast<unsigned char>(ch[1]));
    };
    postal::WideForms forms;
    // The ids run in a fixed order from kFirstWideForm, matching the registration: first and last
    // digit, space, first and last upper-case letter, then first and last lower-case letter.
    forms.digitFirst = code(kFirstWideForm + 0, '0');
    forms.digitLast = code(kFirstWideForm + 1, '9');
    forms.space = code(kFirstWideForm + 2, ' ');
    forms.upperFirst = code(kFirstWideForm + 3, 'A');
    forms.upperLast = code(kFirstWideForm + 4, 'Z');
    forms.lowerFirst = code(kFirstWideForm + 5, 'a');
    forms.lowerLast = code(kFirstWideForm + 6, 'z');
    return forms;
}
} // namespace postalstrings
