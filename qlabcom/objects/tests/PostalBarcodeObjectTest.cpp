// The customer barcode given as an address: the barcode object encodes it
// through the panel's postal address library and the shipped sample data,
// as the label server does.

#include "barcode/PostalBarcode.h"
#include "barcode/testing/CodePage932.h"
#include "base/ScriptedMessageBoxes.h"
#include "objects/BcdPanel.h"
#include "objects/tests/BarcodeTestObjects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace bcdtest;
using postaltest::Sjis;

// The four-state bars as drawn on the screen, read from the upper and
// lower thirds of each bar.
std::vector<uint8_t> DrawnBars(CBcdObj& b)
{
    const CRect r = b.GetNormalRect();
    Canvas canvas(r.right + 20, r.bottom + 20);
    b.Draw(&canvas.dc, 0);
    std::vector<uint8_t> read;
    for (int x = r.left + 64 + 8; x < r.right - 64; x += 32)
    {
        if (!canvas.Ink(x, r.top + 112))
            break;
        const bool top = canvas.Ink(x, r.top + 66);
        const bool bottom = canvas.Ink(x, r.top + 150);
        read.push_back(top && bottom ? postal::kLong
                       : top         ? postal::kUpper
                       : bottom      ? postal::kLower
                                     : postal::kTiming);
    }
    return read;
}

class PostalBarcodeObject : public ::testing::Test
{
protected:
    // The panel loads the library from the program's library folder and
    // finds the data in the share folder, as the label server tells it;
    // the share folder holds the sample under the data's own name.
    void UseFolders(const CString& libraries, const CString& share)
    {
        CBcdPanel::SetProgramFolders(libraries, share);
        CTlPanel::ResetPanels();
    }
    void SetUp() override
    {
        std::filesystem::create_directories(m_share);
        std::filesystem::copy_file(ZIPDB_SAMPLE, m_share + "/postal-addresses.txt",
                                   std::filesystem::copy_options::overwrite_existing);
        UseFolders(ZIPDB_FOLDER, m_share.c_str());
    }
    void TearDown() override
    {
        UseFolders("", "");
        std::filesystem::remove_all(m_share);
    }

    static std::unique_ptr<CBcdObj> Postal(const std::string& data)
    {
        return MakeBarcode(269, CString(data), 0, CRect(40, 40, 60, 440));
    }

    std::string m_share = std::filesystem::temp_directory_path().string() + "/postal-share-" +
                          std::to_string(::getpid());
};
} // namespace

TEST_F(PostalBarcodeObject, AnAddressDrawsTheBarsOfItsPostalCodeAndDisplayNumber)
{
    const auto panel = CTlPanel::GetShared<CBcdPanel>();
    ASSERT_NE(panel->m_hPostalLibrary, nullptr);
    ScriptedMessageBoxes boxes;
    auto b = Postal(Sjis("神奈川県見本市本町２番地５"));
    ASSERT_EQ(b->GetStatus(), 269);
    EXPECT_EQ(b->GetNormalRect().Width(), 67 * 32 + 112);
    EXPECT_EQ(b->GetPostalBars(), postal::Encode("231-00012-5"));
    EXPECT_EQ(DrawnBars(*b), postal::Encode("231-00012-5"));

    // A new address is looked up again, not taken from the last one.
    b->SetText(CString(Sjis("京都府京都市中京区烏丸通三条上る場之町６０４")));
    ASSERT_EQ(b->GetStatus(), 269);
    EXPECT_EQ(DrawnBars(*b), postal::Encode("604-8151604"));

    // An address the data does not know shows the error box.
    b->SetText(CString(Sjis("大阪府大阪市北区梅田１－１")));
    EXPECT_EQ(b->GetStatus(), CBcdObj::kStatusFailed);
    EXPECT_TRUE(boxes.All().empty());
}

TEST_F(PostalBarcodeObject, WithoutTheLibraryOnlyThePostalCodeFormsEncode)
{
    UseFolders("/no/such/folder", m_share.c_str());
    ASSERT_EQ(CTlPanel::GetShared<CBcdPanel>()->m_hPostalLibrary, nullptr);
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(Postal(Sjis("神奈川県見本市本町２番地５"))->GetStatus(), CBcdObj::kStatusFailed);
    EXPECT_EQ(Postal("123-45671-2-3")->GetStatus(), 269);
    auto leading = Postal(Sjis("231-0001 神奈川県見本市本町２番地５"));
    ASSERT_EQ(leading->GetStatus(), 269);
    EXPECT_EQ(leading->GetPostalBars(), postal::Encode("231-00012-5"));
    // The encoding tells nothing in a box: the error box on the label says
    // the barcode failed.
    EXPECT_TRUE(boxes.All().empty());
}

TEST_F(PostalBarcodeObject, AMergeValueIsCutToTheBarStoreWithoutSplittingACharacter)
{
    struct Fields : ILabelMergeFields
    {
        int GetMergeFieldCount() const override { return 1; }
        CString GetMergeFieldText(int, BOOL names) const override
        {
            return names ? CString("Address") : CString(value);
        }
        std::string value;
    } fields;
    auto b = Postal("123-45671-2-3");
    ASSERT_TRUE(b->SetMergeField(1));
    // 98 bytes of the direct form, then a double-byte character across the
    // 99th byte: the cut keeps 98, and the value stays in direct form.
    fields.value = "1000001" + std::string(91, '-') + Sjis("１");
    b->FillFromMergeField(fields, FALSE);
    ASSERT_EQ(b->GetStatus(), 269);
    EXPECT_EQ(b->GetPostalBars(), postal::Encode("1000001" + std::string(13, '-')));
    // An address as a merge value is looked up each time it is filled.
    fields.value = Sjis("東京都千代田区千代田１－１");
    b->FillFromMergeField(fields, FALSE);
    ASSERT_EQ(b->GetStatus(), 269);
    EXPECT_EQ(b->GetPostalBars(), postal::Encode("100-00011-1"));
}
