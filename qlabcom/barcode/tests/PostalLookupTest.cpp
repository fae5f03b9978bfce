// Addresses looked up in the postal address data through the real library
// and its shipped sample, as the barcode's encoding looks them up.

#include "barcode/PostalBarcode.h"
#include "barcode/PostalLibrary.h"
#include "barcode/PostalLookupContext.h"
#include "barcode/PostalRangeTest.h"
#include "barcode/PostalStrings.h"
#include "barcode/testing/CodePage932.h"
#include "base/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using postaltest::Sjis;

class PostalLookup : public ::testing::Test
{
protected:
    PostalLookup() : m_library(PostalLibrary::Load(ZIPDB_LIBRARY))
    {
        postalstrings::Register();
        m_database = {m_library.get(), ZIPDB_SAMPLE};
    }

    // The code string (postal code and display number) of an address.
    std::string CodeOf(const std::string& address)
    {
        postal::AddressLookupResult found;
        const std::vector<uint8_t> bars = postal::Encode(Sjis(address), m_database, found);
        if (bars.empty())
            return "refused";
        const std::string data = Sjis(address);
        const std::string code = found.code + postal::AddressDisplayNumber(
                                                  std::string_view(data).substr(found.placeLength));
        // The bars are those of the code string in its direct form.
        EXPECT_EQ(bars, postal::Bars(code)) << address;
        return code;
    }

    std::unique_ptr<PostalLibrary> m_library;
    postal::AddressDatabase m_database;
};
} // namespace

TEST_F(PostalLookup, AddressesFindTheirPostalCodes)
{
    ASSERT_NE(m_library, nullptr);
    const struct
    {
        const char* address;
        const char* code; // postal code and display number
    } cases[] = {
        // A town with no parts; its number in full-width digits or Kanji.
        {"東京都千代田区千代田１－１", "10000011-1"},
        {"東京都千代田区千代田一丁目一番", "10000011-1"},
        {"千代田区千代田１－１", "10000011-1"}, // without the prefecture
        // A numeral run before "番" ends the place: 一番町 gives its 1.
        {"東京都千代田区一番町５", "10200821-5"},
        // "（次のビルを除く）": a building the address names, else the town.
        {"東京都千代田区丸の内２－４－１丸の内ビルディング", "10063902-4-1"},
        {"東京都千代田区丸の内１－１－１", "10000051-1-1"},
        // Two towns the searched text leads into; the parts by range.
        {"神奈川県見本市本町２番地５", "23100012-5"},
        {"神奈川県見本市本町１－５番地", "23100011-5"},
        {"神奈川県見本市本町3番地", "23100013"},
        {"神奈川県見本市本町４番地", "23100024"},
        {"神奈川県見本市本町９番地", "23100039"}, // （その他）
        {"神奈川県見本市本町通３", "23100113"},
        // "（丁目）" and "（番地）".
        {"神奈川県見本市中町３丁目４", "23100213-4"},
        {"神奈川県見本市中町３番地", "23100223"},
        // The city's own entries: a lot number right after its name, or a
        // town the data does not list.
        {"神奈川県見本市１２３番地", "2310099123"},
        {"神奈川県見本市緑ヶ丘５", "23100005"},
        // A land division keeps the first part: no range is tried.
        {"岩手県見本郡見本町長山第二地割１２３", "02000012-123"},
        // Kyoto's street crossings with their directions.
        {"京都府京都市中京区烏丸通三条上る場之町６０４", "6048151604"},
        {"京都府京都市下京区四条通烏丸東入長刀鉾町１２", "600800512"},
        // A postal code at the start is looked up like any text; an
        // address the data does not know fails, postal code or not.
        {"100-0001 東京都千代田区千代田１－１", "10000011-1"},
        {"263-0023 千葉市緑区三丁目三十番八号", "refused"},
        // A street the data does not list: the ward's own entry.
        {"京都府京都市中京区河原町通上る６", "60400006"},
        // Not found, however short it gets.
        {"大阪府大阪市北区梅田１－１", "refused"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeOf(c.address), c.code) << c.address;
}

TEST_F(PostalLookup, AFoundAddressIsKeptUntilTheDataChanges)
{
    postal::AddressLookupResult kept;
    const std::string address = Sjis("東京都千代田区千代田１－１");
    ASSERT_FALSE(postal::Encode(address, m_database, kept).empty());
    EXPECT_EQ(kept.code, "1000001");
    // Encoded again, the kept result is used: no lookup, not even without
    // the data.
    EXPECT_EQ(postal::Encode(address, postal::AddressDatabase{}, kept),
              postal::Encode("100-00011-1"));
}

TEST_F(PostalLookup, TheLookupSaysWhyItFoundNothing)
{
    using namespace postalstrings;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("postal-lookup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string damaged = (folder / "damaged.txt").string();
    std::ofstream(damaged) << "corvane postal addresses 1\n1000001\tone field short\n";
    const auto scripted = PostalLibrary::Load(SCRIPTED_LIBRARY);
    const auto withoutClose = PostalLibrary::Load(SCRIPTED_LIBRARY_WITHOUT_CLOSE);
    ASSERT_NE(scripted, nullptr);
    ASSERT_NE(withoutClose, nullptr);
    const std::string longAddress = Sjis(std::string(80, 'x') + "東京都千代田区千代田１－１");
    const struct
    {
        const char* what;
        const PostalLibrary* library;
        std::string path;
        std::string query;
        UINT message; // 0: found
    } cases[] = {
        {"found", m_library.get(), ZIPDB_SAMPLE, Sjis("東京都千代田区千代田"), 0},
        {"found by postal code", m_library.get(), ZIPDB_SAMPLE, "100-0001", 0},
        {"found by street", m_library.get(), ZIPDB_SAMPLE,
         Sjis("京都府京都市中京区烏丸通三条上る場之町"), 0},
        {"not found", m_library.get(), ZIPDB_SAMPLE, Sjis("大阪府"), kNotFound},
        {"postal code not found", m_library.get(), ZIPDB_SAMPLE, "123-4567", kNotFound},
        {"not text", m_library.get(), ZIPDB_SAMPLE, "\x93", kNotSearchable},
        {"longer than the query's room", m_library.get(), ZIPDB_SAMPLE, longAddress,
         kNotSearchable},
        {"no library", nullptr, ZIPDB_SAMPLE, Sjis("東京都"), kUnavailable},
        {"a library without one entry", withoutClose.get(), ZIPDB_SAMPLE, Sjis("東京都"),
         kUnavailable},
        {"no data file", m_library.get(), (folder / "none.txt").string(), Sjis("東京都"),
         kUnavailable},
        {"a damaged data file", m_library.get(), damaged, Sjis("東京都"), kUnavailable},
        {"a library that fails", scripted.get(), ZIPDB_SAMPLE, "7", kSearchFailed},
    };
    for (const auto& c : cases)
    {
        ScriptedMessageBoxes boxes;
        PostalLookupContext context(c.library, c.path);
        EXPECT_EQ(context.Lookup(c.query, true), c.message == 0) << c.what;
        const auto shown = boxes.All();
        if (c.message == 0)
        {
            EXPECT_TRUE(shown.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].text, Load(c.message)) << c.what;
        EXPECT_EQ(shown[0].type & MB_ICONEXCLAMATION, UINT{MB_ICONEXCLAMATION}) << c.what;
        // Asked without messages, the lookup fails as quietly.
        ScriptedMessageBoxes quiet;
        EXPECT_FALSE(context.Lookup(c.query, false));
        EXPECT_TRUE(quiet.All().empty()) << c.what;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(PostalLookup, WithoutTheLibraryOnlyPostalCodesAreRead)
{
    ScriptedMessageBoxes boxes;
    for (const postal::AddressDatabase& database :
         {postal::AddressDatabase{}, postal::AddressDatabase{m_library.get(), "/no/such/file"}})
    {
        postal::AddressLookupResult found;
        EXPECT_EQ(postal::Encode("123-45671-2-3", database, found),
                  postal::Encode("123-45671-2-3"));
        EXPECT_EQ(postal::Encode(Sjis("100-0001 東京都千代田区千代田１－１"), database, found),
                  postal::Encode("100-00011-1"));
        found = {};
        EXPECT_TRUE(postal::Encode(Sjis("東京都千代田区千代田１－１"), database, found).empty());
    }
    EXPECT_TRUE(boxes.All().empty());
}

TEST(PostalRange, PartsOfATownTakeTheAddressesInTheirRange)
{
    const struct
    {
        const char* name;
        const char* address;
        bool in;
    } cases[] = {
        // The full-width range: its own numbers, a sub number, beyond it.
        {"（１～３番地）", "本町２番地", true},
        {"（１～３番地）", "本町１－５番地", true},
        {"（１～３番地）", "本町３番地", true},
        {"（１～３番地）", "本町3番地", true},
        {"（１～３番地）", "本町４番地", false},
        {"（１～３番地）", "本町番地", false}, // no number
        {"（１～３番地）", "本町２", false},   // no marker
        // Sub numbers at the ends of a range.
        {"（３－５～７番地）", "３－４番地", false},
        {"（３－５～７番地）", "３－６番地", true},
        {"（３－５～７－２番地）", "７－２番地", true},
        {"（３－５～７－２番地）", "７－３番地", false},
        // A range of house numbers.
        {"（１～５号）", "本町３号", true},
        {"（１～５号）", "本町６号", false},
        // One number: its own main number, a sub number at least its own.
        {"（３番地）", "３－２番地", true},
        {"（３－２番地）", "３－１番地", false},
        // A range at the end of the name, against the address's end.
        {"（１～１０）", "北町５", true},
        {"（１～１０）", "北町１１", false},
        // The kinds that take any number of their word, and the name's
        // text found in the address.
        {"（丁目）", "３丁目", true},
        {"（番地）", "３丁目", false},
        {"（大字）", "大字岩田", true},
        {"（駅前）", "駅前１", true},
        {"（駅前）", "駅１", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(postal::IsInRange(Sjis(c.name), Sjis(c.address)), c.in)
            << c.name << " / " << c.address;
}

TEST(PostalStrings, TheBarcodesWideFormsFoldTheDisplayNumber)
{
    postalstrings::Register();
    const postal::WideForms forms = postalstrings::LoadWideForms();
    EXPECT_EQ(forms.digitFirst, 0x824F);
    EXPECT_EQ(forms.lowerLast, 0x829A);
    EXPECT_EQ(postal::AddressDisplayNumber(Sjis("１２ー３　Ａ"), forms), "12-3A");
    // Forms that leave the full-width digits double-byte: no digits read.
    postal::WideForms singleByte{'0', '9', ' ', 'A', 'Z', 'a', 'z'};
    EXPECT_EQ(postal::AddressDisplayNumber(Sjis("１２－３"), singleByte), "");
}
