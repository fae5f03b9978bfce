/*
 * Turns a protocol number and its data into the module vectors and text of a LinearSymbol. Encode
 * caps the length at the data field and passes the data through CheckData, which also upper-cases
 * Code 39 and Codabar. Code 128 and GS1-128 then go to the local value table; every other protocol
 * goes to zint. The zint path reads the last row of zint's bit matrix and widens each module, or
 * each narrow or wide run, to the chosen narrow width. For the EAN/UPC family it also builds a
 * second pass marking the guard bars, while POSTNET takes zint's top and bottom rows as its two
 * passes.
 */
#include "barcode/Code128.h"
#include "barcode/LinearSymbol.h"

#include <zint.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace linear
{
namespace
{
// Encode rejects longer data before any character check, so 511 characters plus the terminator
// fill 512 bytes.
constexpr size_t kMaxData = 511; // the block's data field, NUL-terminated

// Inclusive bounds on the data length in characters, reported through GetLimits; Encode itself
// does not consult them.
struct Limits
{
    int minimum;
    int maximum;
};

// Longest lengths stay well inside what the encoder and the 4096-byte
// pattern hold at the widest code.
constexpr Limits kLimits[13] = {
    {1, 80},  // Code 39
    {1, 80},  // Code 93
    {11, 11}, // UPC-A
    {6, 7},   // UPC-E
    {12, 12}, // EAN-13
    {7, 7},   // EAN-8
    {3, 60},  // Codabar
    {1, 80},  // Code 128
    {1, 80},  // GS1-128
    {5, 11},  // POSTNET
    {1, 80},  // Interleaved 2 of 5
    {14, 14}, // EAN-13 + 2
    {17, 17}, // EAN-13 + 5
};

// True for an empty view as well, since all_of over nothing holds; CheckData refuses empty data
// before calling it.
bool IsDigits(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Relies on kUpcA through kEan8 being the contiguous numbers 2 to 5, with the two add-on protocols
// 11 and 12 listed apart.
bool IsEanFamily(int protocol)
{
    return (protocol >= kUpcA && protocol <= kEan8) || protocol == kEan13Add2 ||
           protocol == kEan13Add5;
}

// Symbologies drawn with narrow and wide elements.
bool IsElementWidthCode(int protocol)
{
    return protocol == kCode39 || protocol == kCodabar || protocol == kInterleaved;
}

// Lets ZintPtr free the zint symbol on every return path, including each early Fail.
struct ZintDeleter
{
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using ZintPtr = std::unique_ptr<zint_symbol, ZintDeleter>;

// zint packs a row eight modules to a byte, lowest bit first: column 10 is bit 2 of byte 1.
bool ZintModule(const zint_symbol* s, int row, int column)
{
    return ((s->encoded_data[row][column >> 3] >> (column & 7)) & 1) != 0;
}

// The modules of one encoder row as runs (first run a bar).
std::vector<int> Runs(const zint_symbol* s, int row)
{
    std::vector<int> runs;
    // The first run is counted as a bar, matching callers that start alternating with a bar;
    // modules 1,1,0,1 give runs {2,1,1}.
    bool current = true;
    int length = 0;
    for (int x = 0; x < s->width; ++x)
    {
        const bool bar = ZintModule(s, row, x);
        if (bar == current)
        {
            ++length;
            continue;
        }
        runs.push_back(length);
        current = bar;
        length = 1;
    }
    // The last run is only pushed after the loop, so a zero-width row yields {0}.
    runs.push_back(length);
    return runs;
}

void AppendRun(std::vector<bool>& modules, bool bar, int count)
{
    // A negative count inserts nothing instead of wrapping to a huge size_t.
    modules.insert(modules.end(), static_cast<size_t>(std::max(count, 0)), bar);
}

// Integer division rounds ratio 1 down: narrow 3 gives 15/2 = 7. Ratio 2 doubles, and any other
// value, 0 included, triples.
int WideWidth(int narrow, int ratio)
{
    switch (ratio)
    {
    case 1:
        return narrow * 5 / 2;
    case 2:
        return narrow * 2;
    default:
        return narrow * 3;
    }
}

// Module ranges (in the encoder's modules) of the guard bars that reach
// below the main bars; the add-on, from `addOnStart`, reaches down whole.
std::vector<std::pair<int, int>> GuardRanges(int protocol)
{
    // Half-open [from, to) ranges in zint's one-module columns. The default serves EAN-13 and both
    // add-on protocols: 3-module end guards at 0 and 92 and the 5-module centre guard at 45, all
    // within the 95 main modules.
    switch (protocol)
    {
    case kUpcA: // the outer digits' bars reach down with the guards
        return {{0, 10}, {45, 50}, {85, 95}};
    case kUpcE:
        return {{0, 3}, {45, 51}};
    case kEan8:
        return {{0, 3}, {31, 36}, {64, 67}};
    default:
        return {{0, 3}, {45, 50}, {92, 95}};
    }
}

// Drops the '+' that separates an add-on and any spaces zint puts into its human-readable text.
std::string ZintText(const zint_symbol* s)
{
    std::string text;
    for (const unsigned char* p = s->text; *p != 0; ++p)
        if (*p != '+' && *p != ' ')
            text += static_cast<char>(*p);
    return text;
}

// With bars empty and error set, IsValid is false for the returned symbol.
LinearSymbol Fail(std::string why)
{
    LinearSymbol symbol;
    symbol.error = std::move(why);
    return symbol;
}

LinearSymbol EncodeCode128(int protocol, std::string_view data, int narrow)
{
    std::string error;
    // An empty value list is the only failure signal; the error text it fills is passed on
    // unchanged.
    const std::vector<int> values = code128::Encode(data, protocol == kGs1_128, &error);
    if (values.empty())
        return Fail(error);
    LinearSymbol symbol;
    // Eleven modules a value, thirteen for the stop.
    symbol.bars.reserve((values.size() * 11 + 2) * static_cast<size_t>(std::max(narrow, 1)));
    for (const int v : values)
    {
        bool bar = true;
        // Patterns of six elements are padded with 0, so the first 0 ends the symbol; only the
        // stop uses all seven widths.
        for (const uint8_t w : code128::Patterns()[static_cast<size_t>(v)])
        {
            if (w == 0)
                break;
            // Each pattern width is multiplied by narrow, so a 2-module element at narrow 4
            // becomes 8 modules.
            AppendRun(symbol.bars, bar, w * narrow);
            bar = !bar;
        }
    }
    // Control characters and function characters have no glyph: the text
    // keeps the printable ASCII.
    for (const char c : data)
        if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127)
            symbol.text += c;
    return symbol;
}

LinearSymbol EncodeWithZint(int protocol, std::string_view data, int narrow, int checkDigit,
                            int ratio)
{
    ZintPtr s(ZBarcode_Create());
    if (!s)
        return Fail("out of memory");
    std::string input(data);
    switch (protocol)
    {
    case kCode39:
        s->symbology = BARCODE_CODE39;
        // zint's option_2 of 1 asks it to append the symbology's check character; 0 leaves it out.
        s->option_2 = checkDigit ? 1 : 0;
        break;
    case kCode93:
        s->symbology = BARCODE_CODE93;
        break;
    case kUpcA:
        s->symbology = BARCODE_UPCA;
        break;
    case kUpcE:
        s->symbology = BARCODE_UPCE;
        break;
    case kEan13:
    case kEan8:
        s->symbology = BARCODE_EANX;
        break;
    case kEan13Add2:
    case kEan13Add5:
        s->symbology = BARCODE_EANX;
        // zint's EANX input separates the add-on with '+': "12345678901234" becomes
        // "123456789012+34". The std::min keeps substr in range for data shorter than 12.
        input = input.substr(0, 12) + "+" + input.substr(std::min<size_t>(12, input.size()));
        break;
    case kCodabar:
        s->symbology = BARCODE_CODABAR;
        s->option_2 = checkDigit ? 1 : 0;
        break;
    case kPostnet:
        s->symbology = BARCODE_POSTNET;
        break;
    case kInterleaved:
        s->symbology = BARCODE_C25INTER;
        s->option_2 = checkDigit ? 1 : 0;
        break;
    default:
        return Fail("unknown protocol");
    }
    const int result =
        ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(input.data()),
                        static_cast<int>(input.size()));
    // zint codes below ZINT_ERROR are warnings, and those symbols are kept.
    if (result >= ZINT_ERROR)
        return Fail(s->errtxt);

    LinearSymbol symbol;
    if (protocol == kPostnet)
    {
        // Two rows: the upper one holds the tall bars' tops, the lower one
        // every bar.
        if (s->rows < 2)
            return Fail("unexpected postal symbol");
        // POSTNET is not widened: each zint module becomes one bar or space in both passes.
        for (int x = 0; x < s->width; ++x)
        {
            symbol.bars.push_back(ZintModule(s.get(), 0, x));
            symbol.second.push_back(ZintModule(s.get(), s->rows - 1, x));
        }
        symbol.text = input;
        return symbol;
    }
    // For the one-row codes this is the only row; the last row is taken so the full-height bars
    // are read.
    const int row = s->rows - 1;
    if (IsElementWidthCode(protocol))
    {
        bool bar = true;
        for (const int run : Runs(s.get(), row))
        {
            // zint draws a wide element as a run longer than one module, so any run above 1 is
            // widened by WideWidth.
            AppendRun(symbol.bars, bar, run == 1 ? narrow : WideWidth(narrow, ratio));
            bar = !bar;
        }
    }
    else
    {
        for (int x = 0; x < s->width; ++x)
            AppendRun(symbol.bars, ZintModule(s.get(), row, x), narrow);
    }
    if (IsEanFamily(protocol))
    {
        // The second pass has the same length as the bars and is false wherever no guard reaches
        // down.
        symbol.second.assign(symbol.bars.size(), false);
        auto mark = [&](int from, int to)
        {
            for (int x = from; x < to && x < s->width; ++x)
                if (ZintModule(s.get(), row, x))
                    for (int k = 0; k < narrow; ++k)
                        symbol.second[static_cast<size_t>(x * narrow + k)] = true;
        };
        for (const auto& [from, to] : GuardRanges(protocol))
            mark(from, to);
        if (protocol == kEan13Add2 || protocol == kEan13Add5)
            mark(95, s->width);
    }
    symbol.text = ZintText(s.get());
    return symbol;
}
} // namespace

bool IsProtocol(int protocol)
{
    // The 13 accepted numbers match the 13 entries of kLimits, which GetLimits indexes directly.
    return protocol >= 0 && protocol <= 12;
}

bool GetLimits(int protocol, int& minimum, int& maximum)
{
    if (!IsProtocol(protocol))
    {
        minimum = maximum = 0;
        return false;
    }
    minimum = kLimits[protocol].minimum;
    maximum = kLimits[protocol].maximum;
    return true;
}

bool CheckData(int protocol, std::string_view data, std::string& normalised)
{
    if (!IsProtocol(protocol) || data.empty())
        return false;
    std::string out(data);
    switch (protocol)
    {
    case kCode39:
        for (char& c : out)
        {
            // Letters are upper-cased before the test, so lower-case input is accepted and
            // normalised.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'Z') &&
                std::strchr(" -.$/+%", c) == nullptr)
                return false;
        }
        break;
    case kCode93:
        // Any 7-bit byte except NUL is allowed.
        if (!std::all_of(out.begin(), out.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != 0; }))
            return false;
        break;
    case kCodabar:
        for (char& c : out)
        {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'D') &&
                std::strchr("-$:/.+", c) == nullptr)
                return false;
        }
        // Start and stop letters at both ends, none between them.
        if (out.size() < 3 || out.front() < 'A' || out.front() > 'D' || out.back() < 'A' ||
            out.back() > 'D' ||
            std::any_of(out.begin() + 1, out.end() - 1,
                        [](char c) { return c >= 'A' && c <= 'D'; }))
            return false;
        break;
    case kCode128:
    case kGs1_128:
        for (const char c : out)
        {
            const auto b = static_cast<unsigned char>(c);
            // Allows bytes 1 to 127 and the escape bytes: 0xB3, control character 3, passes and
            // 0xC0 fails.
            if (b == 0 || (b >= 0x80 && !IsEscapedByte(b)))
                return false;
        }
        break;
    default: // the digit-only symbologies
        if (!IsDigits(out))
            return false;
        break;
    }
    // normalised is only written on success, so a false return leaves the caller's string as it
    // was.
    normalised = std::move(out);
    return true;
}

LinearSymbol Encode(int protocol, std::string_view data, int widthCode, int checkDigit, int ratio)
{
    std::string normalised;
    if (data.size() > kMaxData)
        return Fail("the data is longer than the encoder's field");
    if (!CheckData(protocol, data, normalised))
        return Fail("the data holds characters the protocol cannot encode");
    // Width codes are clamped to 0..2 before adding 2, so narrow is always 2 to 4 modules: code 5
    // gives 4 and code -1 gives 2.
    const int narrow = std::clamp(widthCode, 0, 2) + 2;
    LinearSymbol symbol = (protocol == kCode128 || protocol == kGs1_128)
                              ? EncodeCode128(protocol, normalised, narrow)
                              : EncodeWithZint(protocol, normalised, narrow, checkDigit, ratio);
    // 4096 bytes of eight modules each allow 32768 modules at most.
    if (symbol.error.empty() && symbol.bars.size() > 4096 * 8)
        return Fail("the symbol is too long");
    return symbol;
}
} // namespace linear
