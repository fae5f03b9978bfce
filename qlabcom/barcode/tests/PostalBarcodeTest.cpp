#include "barcode/PostalBarcode.h"
#include "barcode/PostalAddressRecord.h"
#include "barcode/testing/CodePage932.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using postaltest::Sjis;

std::string BarText(const std::vector<uint8_t>& bars)
{
    std::string s;
    for (const uint8_t b : bars)
        s += static_cast<char>('0' + b);
    return s;
}
} // namespace

TEST(PostalBarcode, DirectFormBarsByTheTable)
{
    // 123-4567 and 1-2-3: start, 12 characters, 8 fill characters (CC4),
    // check 5 (the body sums to 166, 166 mod 19 = 14), stop.
    const std::string expected = std::string("13") +
                                 "114"
                                 "132"
                                 "312"
                                 "123"
                                 "141"
                                 "321"
                                 "213" +
                                 "114"
                                 "414"
                                 "132"
                                 "414"
                                 "312" +
                                 "432432432432432432432432" + "141" + "31";
    const auto bars = postal::Encode("123-45671-2-3");
    EXPECT_EQ(bars.size(), 67u);
    EXPECT_EQ(BarText(bars), expected);
    EXPECT_EQ(BarText(postal::Encode("12345671-2-3")), expected);
}

TEST(PostalBarcode, LettersBecomeControlCharacterAndDigit)
{
    const struct
    {
        const char* code;
        std::vector<int> lead; // after the seven digits
    } cases[] = {
        {"1234567K", {12, 0}},
        {"1234567u", {13, 0}},
        {"1234567Z", {13, 5}},
        {"1234567A-", {11, 0, 10}},
    };
    for (const auto& c : cases)
    {
        const auto body = postal::CodeCharacters(c.code);
        ASSERT_EQ(body.size(), 20u);
        EXPECT_EQ(std::vector<int>(body.begin() + 7, body.begin() + 7 + c.lead.size()), c.lead)
            << c.code;
    }
    // 19 characters then a letter: only its control character fits.
    const auto full = postal::CodeCharacters("1234567890123456789B");
    EXPECT_EQ(full.back(), 11);
    EXPECT_EQ(postal::CodeCharacters("123456789012345678901234").size(), 20u);
    // A body summing to a multiple of 19 checks with "0".
    std::vector<int> body(20, 0);
    body[0] = 19;
    EXPECT_EQ(postal::CheckValue(body), 0);
    EXPECT_EQ(postal::CheckValue(std::vector<int>(20, 14)), 5); // 280 mod 19 = 14
}

TEST(PostalBarcode, WhatIsDirectFormAndWhatIsAnAddress)
{
    std::string code;
    EXPECT_TRUE(postal::IsDirectForm("263-0023", &code));
    EXPECT_EQ(code, "2630023");
    EXPECT_FALSE(postal::IsDirectForm("263002"));
    EXPECT_FALSE(postal::IsDirectForm("263002x1-2"));
    EXPECT_FALSE(postal::IsDirectForm("2630023 Chiba 3-30-8"));
    // Without the address database an address is read only when it starts
    // with its postal code; the rest gives the display number.
    const struct
    {
        const char* address;
        const char* code;
    } addresses[] = {
        {"263-0023 Chiba Midori 3-30-8 Bldg 403", "26300233-30-8-403"},
        {"2630023 Block 12 No. 5, 3F", "263002312-5-3"},
        {"263-0023 1-2 B", "26300231-2B"},
        {"263-0023", "2630023"},
    };
    for (const auto& a : addresses)
    {
        ASSERT_TRUE(postal::CodeFromAddress(a.address, code)) << a.address;
        EXPECT_EQ(code, a.code) << a.address;
    }
    EXPECT_FALSE(postal::CodeFromAddress("Chiba Midori 3-30-8", code));
    EXPECT_TRUE(postal::Encode("Chiba Midori 3-30-8").empty());
}

TEST(PostalBarcode, AddressRecordFieldsKeepTheirRoom)
{
    CPostalAddressRecord record;
    const std::string longPath(400, 'p');
    record.SetDatabasePath(longPath);
    EXPECT_EQ(record.GetDatabasePath(), std::string(127, 'p'));
    EXPECT_EQ(record.Data()[CPostalAddressRecord::kOpenResult], 0);

    record.SetQuery(std::string(300, 'a'));
    EXPECT_EQ(record.GetAddressQuery(), std::string(99, 'a'));
    EXPECT_EQ(record.Data()[CPostalAddressRecord::kSearchResult], 0);
    EXPECT_EQ(record.Data()[CPostalAddressRecord::kSearchKind], 2);

    record.SetQuery("263-0023");
    EXPECT_EQ(record.GetPostalQuery(), "263-0023");
    EXPECT_EQ(record.GetAddressQuery(), "");
    record.SetQuery("263");
    EXPECT_EQ(record.Data()[CPostalAddressRecord::kSearchKind], 1);
    record.SetQuery("263-00");
    EXPECT_EQ(record.Data()[CPostalAddressRecord::kSearchKind], 1);
}

TEST(PostalBarcode, KanjiNumbersBeforeTheirMarkersBecomeDigits)
{
    const struct
    {
        const char* text;
        const char* digits;
    } cases[] = {
        {"三丁目", "3丁目"},
        {"二十三番地", "23番地"},
        {"十号", "10号"},
        {"百五番", "105番"},
        {"三千二百十一番地", "3211番地"},
        {"一二三号", "123号"}, // digits accumulate
        {"弐拾参線", "23線"},  // the formal forms
        {"伍萬号", "50000号"},
        {"二三百番", "300番"},   // a count is taken modulo 10
        {"十二万号", "20010号"}, // a multiplier restarts the value
        {"〇号", "0号"},
        {"五の二", "5の二"}, // only runs before a marker
        {"一ノ瀬", "1ノ瀬"},
        {"第十三地割", "第13地割"},
        {"八王子市", "八王子市"}, // no marker: left alone
        {"千葉", "千葉"},
        {"四日市三", "四日市三"},
        {"十", "十"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(postal::KanjiNumeralsToDigits(Sjis(c.text)), Sjis(c.digits)) << c.text;
    // A run far too long for any number stays a number.
    std::string nines;
    for (int i = 0; i < 40; ++i)
        nines += "九";
    const std::string longRun = Sjis(nines + "番");
    EXPECT_EQ(postal::KanjiNumeralsToDigits(longRun), "1000000000000" + Sjis("番"));
}

TEST(PostalBarcode, FullWidthFormsFoldToSingleBytes)
{
    EXPECT_EQ(postal::FoldToSingleByte(Sjis("１２３－４５ＡｂＺ　（＆）／．")), "123-45ABZ (&)/.");
    // The middle dot's single-byte form, which the display number deletes.
    EXPECT_EQ(postal::FoldToSingleByte(Sjis("・")), "\xA5");
    // Kanji and kana stay; a trail byte that looks like a letter is no
    // letter ("ア" is 0x83 0x41).
    EXPECT_EQ(postal::FoldToSingleByte(Sjis("アビル")), Sjis("アビル"));
}

TEST(PostalBarcode, DisplayNumbersOfAddresses)
{
    const struct
    {
        const char* rest;
        const char* number;
    } cases[] = {
        {"千葉市緑区三丁目三十番八号", "3-30-8"},
        {"緑区３丁目３０－８", "3-30-8"},
        {"中央１－２－３　ＡＢＣビル４０３号室", "1-2-3-403"},
        {"本町二丁目五番地十二号　サンハイツ１０１", "2-5-12-101"},
        {"１－２－３　Ｂ棟", "1-2-3B"},  // a single letter stays
        {"１－２－３　３Ｆ", "1-2-3-3"}, // a floor's F goes
        {"１－２＆３", "1-23"},          // "&" is deleted
        {"１番地・２号", "1-2"},         // the middle dot too
        {"１／２", "12"},
        {"ア１", "1"}, // a kana is no letter
        {"第十三地割１２", "13-12"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(postal::AddressDisplayNumber(Sjis(c.rest)), c.number) << c.rest;
    // A lead byte with no trail byte behind it takes no digit with it.
    EXPECT_EQ(postal::AddressDisplayNumber("\x81"
                                           "5-\xE9"
                                           "6\x83"),
              "5-6");
}

TEST(PostalBarcode, AnAddressInKanjiGivesTheBarsOfItsDigits)
{
    // Without the address database an address is read when it begins with
    // its postal code; its display number in Kanji encodes as the direct
    // form of the same digits.
    std::string code;
    ASSERT_TRUE(postal::CodeFromAddress(Sjis("263-0023 千葉市緑区三丁目三十番八号"), code));
    EXPECT_EQ(code, "26300233-30-8");
    EXPECT_EQ(postal::Encode(Sjis("2630023千葉市緑区三丁目三十番八号")),
              postal::Encode("263-00233-30-8"));
    EXPECT_EQ(postal::Encode(Sjis("123-4567 一丁目二番三号")), postal::Encode("123-45671-2-3"));
    EXPECT_EQ(postal::Encode(Sjis("123-4567 一丁目二番三号")).size(), 67u);
}
