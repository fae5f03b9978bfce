#include "barcode/PostalBarcode.h"
#include "barcode/PostalAddressRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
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
