/*
 * Tests the linear barcode encoder in two ways. One goes through linear::Encode, whose bar vector
 * is drawn into a grey image and read back by a ZXing-based decoder. The other goes through the
 * block interface: a request is written into a byte block with bcdblock::SetWord, Bcd_GetBarcode
 * fills in its pattern and text fields, and Pattern and Text read them back. The Code 128 pattern
 * table is also compared with zint's drawing of set B. The last test repeats each request after
 * every other one and expects the first answer each time.
 */
#include "barcode/BarcodeBlock.h"
#include "barcode/BarcodeEncoder.h"
#include "barcode/Code128.h"
#include "barcode/LinearSymbol.h"
#include "barcode/testing/ZxingDecode.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// One pixel per module, a wide quiet zone, text band left out.
zxingtest::Decoded DecodeBars(const std::vector<bool>& bars)
{
    // Each module is one pixel wide, with 40 white pixels on each side. Bars fill rows 10 to 69,
    // leaving 10 white rows above and below. For example, 190 bars give an image 270 pixels wide.
    const int quiet = 40;
    const int width = static_cast<int>(bars.size()) + 2 * quiet;
    const int height = 80;
    std::vector<uint8_t> grey(static_cast<size_t>(width) * height, 255);
    for (int y = 10; y < height - 10; ++y)
        for (size_t x = 0; x < bars.size(); ++x)
            if (bars[x])
                grey[static_cast<size_t>(y) * width + quiet + x] = 0;
    return zxingtest::DecodeGrey(grey, width, height);
}

// Builds a zeroed block of bcdblock::kSize bytes. The data is copied raw with no terminator, so
// the encoder relies only on the kDataLength word.
std::vector<uint8_t> Block(int protocol, const std::string& data, int widthCode = 0,
                           int checkDigit = 0)
{
    std::vector<uint8_t> block(bcdblock::kSize, 0);
    bcdblock::SetWord(block.data(), bcdblock::kProtocol, static_cast<uint16_t>(protocol));
    bcdblock::SetWord(block.data(), bcdblock::kWidthCode, static_cast<uint16_t>(widthCode));
    bcdblock::SetWord(block.data(), bcdblock::kCheckDigit, static_cast<uint16_t>(checkDigit));
    std::memcpy(block.data() + bcdblock::kData, data.data(), data.size());
    bcdblock::SetWord(block.data(), bcdblock::kDataLength, static_cast<uint16_t>(data.size()));
    return block;
}

std::vector<bool> Pattern(const std::vector<uint8_t>& block)
{
    // The length comes from the kModules word the encoder writes. A refused request leaves it at
    // 0, which gives an empty vector.
    std::vector<bool> bars(bcdblock::GetWord(block.data(), bcdblock::kModules));
    for (size_t i = 0; i < bars.size(); ++i)
        bars[i] = bcdblock::PatternBit(block.data(), i);
    return bars;
}

std::string Text(const std::vector<uint8_t>& block)
{
    // The text is read by its kTextLength word, not up to a terminator.
    return std::string(reinterpret_cast<const char*>(block.data() + bcdblock::kText),
                       bcdblock::GetWord(block.data(), bcdblock::kTextLength));
}

// A one-character string holding linear::kFnc1. It is spliced into GS1-128 data to end a
// variable-length field.
const std::string kFnc1(1, static_cast<char>(linear::kFnc1));
} // namespace

// The expected decoded text includes the check digits the encoder adds. For example, UPC-A
// "01234567890" reads back as "012345678905". For protocols 11 and 12 the add-on follows the main
// number after a space.
TEST(LinearEncoder, EveryProtocolDecodesBackAtEveryWidthCode)
{
    const struct
    {
        int protocol;
        std::string data;
        std::string decoded;
        std::string format;
    } cases[] = {
        {0, "CORVANE-4711", "CORVANE-4711", "Code39"},
        {0, "A", "A", "Code39"},
        {0, std::string(80, 'Z'), std::string(80, 'Z'), "Code39"},
        {1, "Cylinder 42", "Cylinder 42", "Code93"},
        {2, "01234567890", "012345678905", "UPC-A"},
        {3, "0123456", "01234565", "UPC-E"},
        {3, "123456", "01234565", "UPC-E"},
        {4, "590123412345", "5901234123457", "EAN-13"},
        // A leading 0 is the UPC-A subset of EAN-13, and read as UPC-A.
        {4, "000000000000", "000000000000", "UPC-A"},
        {5, "9638507", "96385074", "EAN-8"},
        {6, "A40156B", "A40156B", "Codabar"},
        {6, "D-$:/.+0D", "D-$:/.+0D", "Codabar"},
        {7, "Serial 4711/abc", "Serial 4711/abc", "Code128"},
        {7, "12345678901234", "12345678901234", "Code128"},
        {7,
         "AB\tcd\x7f"
         "12345",
         "AB\tcd\x7f"
         "12345",
         "Code128"},
        {7, "x", "x", "Code128"},
        {10, "1234567890", "1234567890", "ITF"},
        {10, "12345", "012345", "ITF"},
        {11, "59012341234512", "5901234123457 12", "EAN-13"},
        {12, "97801234567895", "", ""}, // 14 digits: not an EAN-13+5
        {12, "97801234567890199", "9780123456786 90199", "EAN-13"},
    };
    for (const auto& c : cases)
    {
        // Width codes 0 to 2 change only module widths, so each must decode to the same text.
        for (int widthCode = 0; widthCode <= 2; ++widthCode)
        {
            const linear::LinearSymbol symbol = linear::Encode(c.protocol, c.data, widthCode, 0, 0);
            // An empty expectation marks data that the length limits reject. The first width code
            // settles it, so the loop stops there.
            if (c.decoded.empty())
            {
                // Rejected by the limits before the encoder is asked.
                EXPECT_FALSE(Bcd_CheckDataLength(c.protocol, static_cast<int>(c.data.size())));
                break;
            }
            ASSERT_TRUE(symbol.IsValid()) << c.protocol << " " << c.data << ": " << symbol.error;
            const auto d = DecodeBars(symbol.bars);
            EXPECT_TRUE(d.ok) << c.protocol << " " << c.data << " code " << widthCode;
            EXPECT_EQ(d.text, c.decoded) << c.protocol << " code " << widthCode;
            EXPECT_EQ(d.format, c.format) << c.protocol;
        }
    }
}

TEST(LinearEncoder, WidthCodesScaleTheNarrowElementAndRatioTheWideOne)
{
    // A narrow element is code + 2 modules; Code 39's wide one 3, 2.5 or 2
    // times that.
    const auto runs = [](const std::vector<bool>& bars)
    {
        std::vector<int> out;
        for (size_t i = 0; i < bars.size();)
        {
            size_t j = i;
            while (j < bars.size() && bars[j] == bars[i])
                ++j;
            out.push_back(static_cast<int>(j - i));
            i = j;
        }
        return out;
    };
    const struct
    {
        int widthCode;
        int ratio;
        int narrow;
        int wide;
    } cases[] = {{0, 0, 2, 6}, {1, 0, 3, 9},  {2, 0, 4, 12},
                 {0, 1, 2, 5}, {2, 1, 4, 10}, {1, 2, 3, 6}};
    for (const auto& c : cases)
    {
        const auto symbol = linear::Encode(linear::kCode39, "1", c.widthCode, 0, c.ratio);
        ASSERT_TRUE(symbol.IsValid());
        const auto r = runs(symbol.bars);
        // Start "*": bar narrow, space wide, bar narrow, space narrow, bar wide.
        EXPECT_EQ(r[0], c.narrow);
        // r[1] is the start character's first space and r[4] its third bar, both wide.
        EXPECT_EQ(r[1], c.wide);
        EXPECT_EQ(r[4], c.wide);
        EXPECT_TRUE(DecodeBars(symbol.bars).ok) << c.widthCode << " " << c.ratio;
    }
    // Fixed-module symbologies: every module grows alike.
    EXPECT_EQ(linear::Encode(linear::kEan13, "590123412345", 0, 0, 0).bars.size(), 190u);
    EXPECT_EQ(linear::Encode(linear::kEan13, "590123412345", 2, 0, 0).bars.size(), 380u);
}

TEST(LinearEncoder, CheckCharactersAndHumanReadableTexts)
{
    const struct
    {
        int protocol;
        std::string data;
        int checkDigit;
        std::string text;
    } cases[] = {
        {0, "CODE39", 0, "*CODE39*"},
        {0, "CODE39", 1, "*CODE39W*"}, // mod 43
        {2, "03600029145", 0, "036000291452"},
        {3, "0425261", 0, "04252614"},
        {4, "400638133393", 0, "4006381333931"},
        {5, "5512345", 0, "55123457"},
        {10, "1234567", 1, "12345670"}, // 3-1 weights
        {11, "40063813339312", 0, "400638133393112"},
        {12, "40063813339354321", 0, "400638133393154321"},
        {9, "12345", 0, "12345"},
    };
    for (const auto& c : cases)
    {
        auto block = Block(c.protocol, c.data, 1, c.checkDigit);
        ASSERT_TRUE(Bcd_GetBarcode(block.data())) << c.protocol << " " << c.data;
        EXPECT_EQ(Text(block), c.text) << c.protocol;
    }
    // The text positions the object's groups expect: 12, 8, 13, 8, 15, 18.
    const std::pair<int, size_t> lengths[] = {{2, 12}, {3, 8}, {4, 13}, {5, 8}, {11, 15}, {12, 18}};
    for (const auto& [protocol, length] : lengths)
    {
        int low = 0;
        int high = 0;
        Bcd_GetProtocolLimit(protocol, &low, &high);
        auto block = Block(protocol, std::string(static_cast<size_t>(high), '7'));
        ASSERT_TRUE(Bcd_GetBarcode(block.data())) << protocol;
        EXPECT_EQ(Text(block).size(), length) << protocol;
    }
}

TEST(LinearEncoder, SecondPassHoldsTheGuardBarsAndThePostalLowerRow)
{
    // EAN-13 at code 0: guards at modules 0-2, 45-49, 92-94, each 2 wide.
    auto block = Block(4, "590123412345");
    ASSERT_TRUE(Bcd_GetBarcode(block.data()));
    const auto main = Pattern(block);
    // The word at offset 0 is rewritten as protocol 4 plus kSecondPass. This asks for the guard
    // bars only, with the pattern length unchanged.
    bcdblock::SetWord(block.data(), 0, 4 | bcdblock::kSecondPass);
    ASSERT_TRUE(Bcd_GetBarcode(block.data()));
    const auto guards = Pattern(block);
    ASSERT_EQ(guards.size(), main.size());
    std::string lead;
    // At code 0 each module is 2 pixels, so the start guard 101 becomes 110011. Pixels 6 to 89 are
    // the left data digits and hold no guard.
    for (int i = 0; i < 6; ++i)
        lead += guards[static_cast<size_t>(i)] ? '1' : '0';
    EXPECT_EQ(lead, "110011");
    for (size_t i = 6; i < 90; ++i)
        EXPECT_FALSE(guards[i]) << i;
    // Every guard pixel must also be a bar of the full symbol.
    for (size_t i = 0; i < guards.size(); ++i)
        EXPECT_TRUE(!guards[i] || main[i]) << "a guard module that is no bar: " << i;

    // POSTNET 12345: frame bars tall; digit 1 = 00011 (tall last two).
    auto postnet = Block(9, "12345");
    ASSERT_TRUE(Bcd_GetBarcode(postnet.data()));
    const auto tall = Pattern(postnet);
    bcdblock::SetWord(postnet.data(), 0, 9 | bcdblock::kSecondPass);
    ASSERT_TRUE(Bcd_GetBarcode(postnet.data()));
    const auto all = Pattern(postnet);
    // 5 digits + check, 5 bars each, two frame bars: 32 bars, 63 modules.
    ASSERT_EQ(all.size(), 63u);
    std::string tops;
    // The second pass sets every bar position, which is the lower row. The first pass marks only
    // the tall ones: the frame bar, then digit 1 as 00011.
    for (size_t i = 0; i < all.size(); i += 2)
    {
        EXPECT_TRUE(all[i]) << i;
        tops += tall[i] ? '1' : '0';
    }
    EXPECT_EQ(tops.substr(0, 6), "100011");
    EXPECT_EQ(tops.back(), '1');
}

TEST(LinearEncoder, DataChecksLimitsAndRefusals)
{
    char out[64] = {};
    // Code 39 and Codabar data are upper-cased into out.
    EXPECT_TRUE(Bcd_CheckData(0, "abc-1", out, 0, 0));
    EXPECT_STREQ(out, "ABC-1");
    EXPECT_TRUE(Bcd_CheckData(6, "a123b", out, 0, 0));
    EXPECT_STREQ(out, "A123B");
    const struct
    {
        int protocol;
        const char* data;
    } refused[] = {{0, "a_b"},  {2, "1234567890A"}, {6, "A12B3B"}, {6, "1234"},
                   {7, "\xe9"}, {9, "12a45"},       {13, "1"},     {-1, "1"}};
    for (const auto& r : refused)
    {
        EXPECT_FALSE(Bcd_CheckData(r.protocol, r.data, out, 0, 0)) << r.protocol << r.data;
        auto block = Block(r.protocol, r.data);
        EXPECT_FALSE(Bcd_GetBarcode(block.data()));
        // A refused block reports zero modules, so Pattern reads nothing.
        EXPECT_EQ(bcdblock::GetWord(block.data(), bcdblock::kModules), 0);
    }
    int low = 0;
    int high = 0;
    EXPECT_TRUE(Bcd_GetProtocolLimit(4, &low, &high));
    EXPECT_EQ(low, 12);
    EXPECT_EQ(high, 12);
    EXPECT_FALSE(Bcd_GetProtocolLimit(200, &low, &high));
    EXPECT_TRUE(Bcd_CheckDataLength(9, 11));
    EXPECT_FALSE(Bcd_CheckDataLength(9, 12));
    EXPECT_GE(Bcd_GetVersion(), 220);
    for (int p = 0; p <= 12; ++p)
        EXPECT_TRUE(Bcd_CheckProtocol(p));
    EXPECT_FALSE(Bcd_CheckProtocol(13));
    // A length field past the data field is held to it.
    auto block = Block(7, "ABC");
    // A length larger than the data field is held to the field, so encoding still succeeds.
    bcdblock::SetWord(block.data(), bcdblock::kDataLength, 0xFFFF);
    EXPECT_TRUE(Bcd_GetBarcode(block.data()));
}

TEST(Code128, EscapedFunctionAndControlCharacters)
{
    // GS1-128: FNC1 first and as the separator after a variable field.
    const auto gs1 = linear::Encode(linear::kGs1_128,
                                    "0195012345678903"
                                    "10AB" +
                                        kFnc1 + "2112",
                                    0, 0, 0);
    // The data is 01 with its 14 digits, 10 with "AB" ended by FNC1, then 21.
    ASSERT_TRUE(gs1.IsValid()) << gs1.error;
    const auto d = DecodeBars(gs1.bars);
    ASSERT_TRUE(d.ok);
    // "]C1" is the symbology identifier of GS1-128. The inner FNC1 is read back as the group
    // separator 0x1D.
    EXPECT_EQ(d.symbology, "]C1");
    EXPECT_EQ(d.bytes, "0195012345678903"
                       "10AB\x1d"
                       "2112");
    // Escaped control characters are the control characters themselves.
    std::string escaped = "A";
    // kEscapedControl + 13 and + 10 stand for CR and LF. The decoder must see the raw control
    // bytes.
    escaped += static_cast<char>(linear::kEscapedControl + 13);
    escaped += static_cast<char>(linear::kEscapedControl + 10);
    escaped += "b";
    const auto control = DecodeBars(linear::Encode(linear::kCode128, escaped, 1, 0, 0).bars);
    EXPECT_EQ(control.bytes, "A\r\nb");
}

TEST(Code128, PatternTableMatchesTheOutsideEncoder)
{
    // Each value of set B as the outside encoder draws it after its start.
    for (int v = 0; v < 95; ++v)
    {
        // Each zint symbol is created and deleted within one iteration.
        zint_symbol* s = ZBarcode_Create();
        s->symbology = BARCODE_CODE128B;
        // Value v of set B is the character 32 + v, covering 0 to 94.
        const unsigned char c = static_cast<unsigned char>(32 + v);
        ASSERT_LT(ZBarcode_Encode(s, &c, 1), ZINT_ERROR);
        std::string theirs;
        // Row 0 of encoded_data holds one bit per module, bit x&7 of byte x>>3. Modules 11 to 21
        // are the 11 modules after the start character.
        for (int x = 11; x < 22; ++x)
            theirs += ((s->encoded_data[0][x >> 3] >> (x & 7)) & 1) ? '1' : '0';
        ZBarcode_Delete(s);
        std::string ours;
        // Pattern widths alternate bar and space, starting with a bar, and are expanded to one
        // character per module.
        bool bar = true;
        for (const uint8_t w : code128::Patterns()[static_cast<size_t>(v)])
        {
            ours += std::string(w, bar ? '1' : '0');
            bar = !bar;
        }
        EXPECT_EQ(ours, theirs) << v;
    }
}

// A request made again (as drawing asks for the symbol its object just
// measured) answers that request's own symbol, whatever came between:
// another width code, another pass, other data, a check digit, a ratio,
// data cut short by the length field, or a refused request.
TEST(LinearEncoder, ARequestMadeAgainAnswersItsOwnSymbol)
{
    struct Request
    {
        int protocol;
        std::string data;
        int widthCode;
        int checkDigit;
        int ratio;
        // Otherwise the length word is overwritten after Block sets it to the data's size.
        int length; // of the data field; -1 for the data's own
    };
    const std::vector<Request> requests = {
        {7, "CR-000123-2026", 0, 0, 0, -1},
        {7, "CR-000123-2026", 2, 0, 0, -1},
        {7, "CR-000124-2026", 0, 0, 0, -1},
        {7, "CR-000123-2026", 0, 0, 0, 9},
        {4, "590123412345", 1, 0, 0, -1},
        {4 | bcdblock::kSecondPass, "590123412345", 1, 0, 0, -1},
        // A second pass of a protocol that has none: no bars at all.
        {7 | bcdblock::kSecondPass, "CR-000123-2026", 0, 0, 0, -1},
        {0, "SN4711", 1, 0, 0, -1},
        {0, "SN4711", 1, 1, 0, -1},
        {0, "SN4711", 1, 1, 1, -1},
        {0, "a_b", 1, 0, 0, -1},
    };
    const auto encode = [](const Request& r)
    {
        auto block = Block(r.protocol, r.data, r.widthCode, r.checkDigit);
        // Block takes no ratio, so the ratio word is set here.
        bcdblock::SetWord(block.data(), bcdblock::kRatio, static_cast<uint16_t>(r.ratio));
        if (r.length >= 0)
            bcdblock::SetWord(block.data(), bcdblock::kDataLength, static_cast<uint16_t>(r.length));
        const int ok = Bcd_GetBarcode(block.data());
        return std::make_tuple(ok, Pattern(block), Text(block));
    };
    std::vector<std::tuple<int, std::vector<bool>, std::string>> first;
    for (const Request& r : requests)
        first.push_back(encode(r));
    // Request 3 cuts the data field to 9 bytes, so the text is "CR-000123".
    EXPECT_EQ(std::get<2>(first[3]), "CR-000123");
    EXPECT_EQ(std::get<0>(first.back()), 0);
    EXPECT_NE(std::get<1>(first[0]), std::get<1>(first[1]));
    EXPECT_NE(std::get<1>(first[4]), std::get<1>(first[5]));
    // Code 128 has no second pass. Bcd_GetBarcode still succeeds but sets no bar.
    EXPECT_EQ(std::get<0>(first[6]), 1);
    EXPECT_EQ(std::count(std::get<1>(first[6]).begin(), std::get<1>(first[6]).end(), true), 0);
    EXPECT_NE(std::get<1>(first[7]), std::get<1>(first[8]));
    EXPECT_NE(std::get<1>(first[8]), std::get<1>(first[9]));
    // Again, in every order of two.
    for (size_t i = 0; i < requests.size(); ++i)
        for (size_t j = 0; j < requests.size(); ++j)
        {
            encode(requests[j]);
            EXPECT_EQ(encode(requests[i]), first[i]) << i << " after " << j;
        }
}
