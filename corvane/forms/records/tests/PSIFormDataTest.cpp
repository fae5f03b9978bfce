/*
 * Checks the form record's storing and loading against byte images built by hand from the record
 * layout, plus its Reset defaults and static helpers. MembersByItem ties each stored item number
 * to the field it fills; FilledRecord, HoldsFixtureValue and Unchanged all go through that table,
 * so an item left out of it is never set, checked or compared. Store and Load run the record's
 * Serialize over a byte buffer. The version tests use BlocksOf and each item's since to tell which
 * fields a record of a given version must fill.
 */
#include "forms/records/PSIFormData.h"
#include "forms/records/testing/FormRecordBytes.h"

#include "base/InvalidArgException.h"

#include <gtest/gtest.h>

#include <map>
#include <variant>

using namespace formbytes;

namespace
{
using Member = std::variant<int CPSIFormData::*, CString CPSIFormData::*, double CPSIFormData::*,
                            CTime CPSIFormData::*, COleDateTime CPSIFormData::*>;

// Which field each stored item fills, from the field table of the record.
const std::map<int, Member>& MembersByItem()
{
    using F = CPSIFormData;
    // Built once on first use. The version item and the reserved items have no field and so no
    // entry here; the tests that walk FormItems skip them.
    static const std::map<int, Member> members = {
        {4, &F::m_strOwnerAddress},
        {5, &F::m_strOwnerCity},
        {6, &F::m_strOwnerState},
        {7, &F::m_strOwnerZip},
        {8, &F::m_strOwnerPhone},
        {9, &F::m_strVolume},
        {11, &F::m_strMarket},
        {16, &F::m_strColor},
        {17, &F::m_strWorkingPressure},
        {18, &F::m_strMaterial},
        {19, &F::m_strValve},
        {20, &F::m_strGas},
        {21, &F::m_nBoot},
        {22, &F::m_nBackpack},
        {23, &F::m_nHeatDamage},
        {24, &F::m_nOdor},
        {25, &F::m_nBulges},
        {26, &F::m_nHammerTone},
        {27, &F::m_strExteriorDescription},
        {28, &F::m_strExteriorGouges},
        {29, &F::m_nLineCorrosion},
        {30, &F::m_nExternalComparison},
        {31, &F::m_strContents},
        {32, &F::m_strInternalDescription},
        {33, &F::m_strPittingLocation},
        {34, &F::m_nInternalComparison},
        {35, &F::m_strThreadDescription},
        {36, &F::m_strCrackAssessment},
        {37, &F::m_strORingGland},
        {38, &F::m_nThreadingComparison},
        {39, &F::m_strBurstDisc},
        {40, &F::m_strORing},
        {41, &F::m_strDipTube},
        {42, &F::m_strValveThreads},
        {43, &F::m_nBurstDiscReplaced},
        {44, &F::m_nORingReplaced},
        {45, &F::m_nDipTubeReplaced},
        {46, &F::m_strServiceNeeded},
        {47, &F::m_nCondition},
        {48, &F::m_nStickerAffixed},
        {49, &F::m_stickerDate},
        {50, &F::m_strActionTaken},
        {51, &F::m_strRecommendation},
        {52, &F::m_strDisposition},
        {53, &F::m_nDispositionChoice},
        {56, &F::m_nFormFilled},
        {57, &F::m_nVIPBodyVoidOfDamage},
        {58, &F::m_nVIPExternalRust},
        {59, &F::m_nVIPHammerTone},
        {60, &F::m_nVIPInternal},
        {61, &F::m_nVIPNeckCrack},
        {62, &F::m_nVIPEnoughThreads},
        {63, &F::m_nVIPCorrosionInThreads},
        {64, &F::m_nVIPFoldInThreads},
        {65, &F::m_nVIPORingGlandDamage},
        {66, &F::m_nVIPHydroPending},
        {67, &F::m_nVIPPlasticDipTube},
        {68, &F::m_nVIPValveThreadDamage},
        {69, &F::m_nVIPValveLeaks},
        {70, &F::m_nVIPValveTurns},
        {71, &F::m_nVIPValveReplaced},
        {72, &F::m_strCertificationAgency},
        {73, &F::m_strInvoiceNumber},
        {74, &F::m_strEmailAddress},
        {75, &F::m_strOtherMarket},
        {76, &F::m_nPassedCursoryEvaluation},
        {77, &F::m_strCursoryExplanation},
        {78, &F::m_strOtherValve},
        {79, &F::m_strVIPAssessment},
        {80, &F::m_nVIPAction},
        {81, &F::m_nVIPActionsCompleted},
        {82, &F::m_VIPAcceptableStickerDate},
        {83, &F::m_nVIPAcceptableStickerAffixed},
        {84, &F::m_nVIPCondition},
        {85, &F::m_nValveCover},
        {86, &F::m_nVIPRegulatorORingReplaced},
        {87, &F::m_hydroTestDate},
        {88, &F::m_dTestDurationSeconds},
        {89, &F::m_strTestedBy},
        {90, &F::m_dSpecifiedPressure},
        {91, &F::m_dActualPressure},
        {92, &F::m_strPressureUnits},
        {93, &F::m_dREE},
        {94, &F::m_dRejectPercentPermanent},
        {95, &F::m_strREESource},
        {96, &F::m_strHydroExtraText},
        {97, &F::m_dTotalExpansion},
        {98, &F::m_dPermanentExpansion},
        {99, &F::m_strRemarks},
        {100, &F::m_strWallStressMethod},
        {101, &F::m_retestDate},
        {102, &F::m_dElasticExpansion},
        {103, &F::m_dPercentPermanent},
        {104, &F::m_strTestResultCode},
        {105, &F::m_strRegulatoryAgency},
        {106, &F::m_strSize},
        {107, &F::m_strDataEntryOperatorName},
        {108, &F::m_strDataEntryName},
        {109, &F::m_strVisualInspectorName},
        {110, &F::m_strCustomerTrackingNumber},
        {111, &F::m_nPlusMark},
        {112, &F::m_nStarMark},
        {113, &F::m_strSupervisorName},
        {114, &F::m_strCylinderModel},
    };
    return members;
}

bool SameDate(const COleDateTime& a, const COleDateTime& b)
{
    // Compares status and raw day number exactly, so a date stored as invalid must come back
    // invalid and not merely with the same number.
    return a.GetStatus() == b.GetStatus() && a.m_dt == b.m_dt;
}

// The item's field in `record` holds the fixture's value for that item.
::testing::AssertionResult HoldsFixtureValue(const CPSIFormData& record, int item)
{
    // at() throws for an item with no field, so callers pass only mapped items.
    const Member& member = MembersByItem().at(item);
    bool same = false;
    if (auto* i = std::get_if<int CPSIFormData::*>(&member))
        same = record.*(*i) == IntValue(item);
    else if (auto* s = std::get_if<CString CPSIFormData::*>(&member))
        same = (record.*(*s)).str() == TextValue(item);
    else if (auto* d = std::get_if<double CPSIFormData::*>(&member))
        same = record.*(*d) == DoubleValue(item);
    else if (auto* t = std::get_if<CTime CPSIFormData::*>(&member))
        same = (record.*(*t)).GetTime() == static_cast<std::time_t>(TimeValue(item));
    else if (auto* o = std::get_if<COleDateTime CPSIFormData::*>(&member))
        same = SameDate(record.*(*o), COleDateTime(DateValue(item)));
    // Falls through as a failure naming the item, so a loop over all items reports each wrong
    // field on its own.
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "item " << item << " does not hold its stored value";
}

// The item's field is the same in both records.
::testing::AssertionResult Unchanged(const CPSIFormData& record, const CPSIFormData& before,
                                     int item)
{
    const Member& member = MembersByItem().at(item);
    bool same = std::visit(
        [&](auto pointer)
        {
            // Every other field type is compared with ==; dates go through SameDate so their
            // status counts too.
            if constexpr (std::is_same_v<decltype(pointer), COleDateTime CPSIFormData::*>)
                return SameDate(record.*pointer, before.*pointer);
            else
                return record.*pointer == before.*pointer;
        },
        member);
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "item " << item << " changed";
}

Bytes Store(CPSIFormData& record)
{
    return StoreBytes([&](CArchive& ar) { record.Serialize(ar); });
}

// Loads `bytes` into `record`; returns how many bytes were left unread.
ULONGLONG Load(CPSIFormData& record, const Bytes& bytes)
{
    // LoadBytes gives the number of bytes the load consumed; the difference is what the reader
    // left behind.
    return bytes.size() - LoadBytes(bytes, [&](CArchive& ar) { record.Serialize(ar); });
}

// A record whose every stored field differs from the Reset defaults.
CPSIFormData FilledRecord()
{
    CPSIFormData record;
    for (const auto& [item, member] : MembersByItem())
    {
        // The structured binding is copied into an init-capture because a lambda cannot capture it
        // directly in C++17; each field then gets its item's distinct fixture value by type, with
        // the date type as the last remaining variant.
        std::visit(
            [&, item = item](auto pointer)
            {
                using T = std::remove_reference_t<decltype(record.*pointer)>;
                if constexpr (std::is_same_v<T, int>)
                    record.*pointer = IntValue(item);
                else if constexpr (std::is_same_v<T, CString>)
                    record.*pointer = CString(TextValue(item));
                else if constexpr (std::is_same_v<T, double>)
                    record.*pointer = DoubleValue(item);
                else if constexpr (std::is_same_v<T, CTime>)
                    record.*pointer = CTime(static_cast<std::time_t>(TimeValue(item)));
                else
                    record.*pointer = COleDateTime(DateValue(item));
            },
            member);
    }
    // The tested-by inspector has no item number and is not stored; giving it a non-zero value
    // lets the round-trip tests see that it is dropped.
    record.m_nTestedByInspectorID = 77;
    return record;
}
} // namespace

TEST(PSIFormDataTest, ResetGivesTheDefaultsOfEveryField)
{
    // The current time taken before and after Reset brackets the two sticker dates, which Reset
    // sets to now.
    const CTime before = CTime::GetCurrentTime();
    CPSIFormData record = FilledRecord();
    record.Reset();
    const CTime after = CTime::GetCurrentTime();

    EXPECT_TRUE(record.m_strOwnerAddress.IsEmpty());
    EXPECT_TRUE(record.m_strCylinderModel.IsEmpty());
    EXPECT_TRUE(record.m_strTestedBy.IsEmpty());
    EXPECT_EQ(record.m_strPressureUnits, "PSI");
    for (int flag : {record.m_nBoot,
                     record.m_nBackpack,
                     record.m_nValveCover,
                     record.m_nHeatDamage,
                     record.m_nOdor,
                     record.m_nBulges,
                     record.m_nHammerTone,
                     record.m_nLineCorrosion,
                     record.m_nVIPInternal,
                     record.m_nVIPNeckCrack,
                     record.m_nVIPCorrosionInThreads,
                     record.m_nVIPFoldInThreads,
                     record.m_nVIPORingGlandDamage,
                     record.m_nBurstDiscReplaced,
                     record.m_nORingReplaced,
                     record.m_nDipTubeReplaced,
                     record.m_nVIPRegulatorORingReplaced,
                     record.m_nVIPHydroPending,
                     record.m_nVIPPlasticDipTube,
                     record.m_nVIPValveThreadDamage,
                     record.m_nVIPValveLeaks,
                     record.m_nVIPValveReplaced,
                     record.m_nStickerAffixed,
                     record.m_nTestedByInspectorID,
                     record.m_nPlusMark,
                     record.m_nStarMark,
                     record.m_nFormFilled})
        EXPECT_EQ(flag, 0);
    for (int yes : {record.m_nPassedCursoryEvaluation, record.m_nVIPBodyVoidOfDamage,
                    record.m_nVIPExternalRust, record.m_nVIPHammerTone, record.m_nVIPEnoughThreads,
                    record.m_nVIPValveTurns, record.m_nVIPAction, record.m_nVIPActionsCompleted,
                    record.m_nVIPAcceptableStickerAffixed})
        EXPECT_EQ(yes, 1);
    // Comparison, condition and disposition choices default to 3, the code that the condition
    // mapping also gives for anything out of range.
    for (int none :
         {record.m_nExternalComparison, record.m_nInternalComparison, record.m_nThreadingComparison,
          record.m_nCondition, record.m_nVIPCondition, record.m_nDispositionChoice})
        EXPECT_EQ(none, 3);
    for (double value :
         {record.m_dTestDurationSeconds, record.m_dSpecifiedPressure, record.m_dActualPressure,
          record.m_dREE, record.m_dRejectPercentPermanent, record.m_dTotalExpansion,
          record.m_dPermanentExpansion, record.m_dElasticExpansion, record.m_dPercentPermanent})
        EXPECT_EQ(value, 0.0);

    for (CTime sticker : {record.m_stickerDate, record.m_VIPAcceptableStickerDate})
    {
        EXPECT_GE(sticker, before);
        EXPECT_LE(sticker, after);
    }
    EXPECT_EQ(record.m_hydroTestDate.GetStatus(), COleDateTime::valid);
    // The hydro test date is also set to now; two seconds allow for the clock moving during the
    // test.
    EXPECT_LE(std::abs((record.m_hydroTestDate - COleDateTime(before)).GetTotalSeconds()), 2.0);
    EXPECT_EQ(record.m_retestDate.GetStatus(), COleDateTime::null);
    // The retest date is null and holds a whole day number with no time of day.
    EXPECT_EQ(record.m_retestDate.m_dt, std::floor(record.m_retestDate.m_dt));
}

TEST(PSIFormDataTest, WritesVersion8WithEveryItemInOrder)
{
    CPSIFormData record = FilledRecord();
    // The writer's output must match the hand-built image byte for byte, reserved items included
    // as placeholders.
    EXPECT_EQ(Store(record), FormRecord(8));
}

TEST(PSIFormDataTest, HandBuiltVersion8LoadsEveryFieldAndStoresTheSameBytes)
{
    const Bytes fixture = FormRecord(8);
    CPSIFormData record;
    // Preset to a non-zero value so the test can see that loading leaves it alone.
    record.m_nTestedByInspectorID = 12;
    // Zero bytes left over: the reader consumes the whole version 8 image.
    EXPECT_EQ(Load(record, fixture), 0u);
    for (const auto& [item, member] : MembersByItem())
        EXPECT_TRUE(HoldsFixtureValue(record, item));
    EXPECT_EQ(record.m_nTestedByInspectorID, 12); // not stored
    EXPECT_EQ(Store(record), fixture);
}

TEST(PSIFormDataTest, ReservedItemsAreReadAndDroppedAndStoredAsPlaceholders)
{
    CPSIFormData record;
    // Reserved items holding old contents are read past; storing writes placeholders, so the
    // output is the placeholder image, not the input.
    EXPECT_EQ(Load(record, FormRecord(8, true)), 0u);
    for (const auto& [item, member] : MembersByItem())
        EXPECT_TRUE(HoldsFixtureValue(record, item));
    EXPECT_EQ(Store(record), FormRecord(8));
}

// Each version reads its own blocks and leaves the later fields as they were;
// versions below 1 read as 1, above 8 as 8 with the rest left unread.
TEST(PSIFormDataTest, VersionGatesDecideWhichBlocksAreRead)
{
    for (int version : {-3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1000})
    {
        SCOPED_TRACE(version);
        // Three bytes appended after the record must stay unread whatever the version, showing
        // that the reader stops after its last block; version 1000 reads the blocks of 8.
        Bytes fixture = FormRecord(version);
        const Bytes extra{0xAB, 0xCD, 0xEF};
        fixture.insert(fixture.end(), extra.begin(), extra.end());

        CPSIFormData before;
        // The loaded record starts from the defaults, so fields past the version's blocks are
        // compared with them.
        CPSIFormData record = before;
        EXPECT_EQ(Load(record, fixture), extra.size());
        for (const Item& item : FormItems())
        {
            if (MembersByItem().count(item.number) == 0)
                continue;
            // Version 3 gives blocks 1 to 3: items up to 86 hold fixture values and the hydro
            // block from 87 on keeps its defaults; versions -3 and 0 give block 1 only.
            if (item.since <= BlocksOf(version))
                EXPECT_TRUE(HoldsFixtureValue(record, item.number));
            else
                EXPECT_TRUE(Unchanged(record, before, item.number));
        }
    }
}

TEST(PSIFormDataTest, Version1KeepsTheDefaultsOfLaterFields)
{
    CPSIFormData record;
    Load(record, FormRecord(1));
    EXPECT_EQ(record.m_nPassedCursoryEvaluation, 1);
    EXPECT_EQ(record.m_nVIPCondition, 3);
    EXPECT_EQ(record.m_strPressureUnits, "PSI");
    EXPECT_EQ(record.m_retestDate.GetStatus(), COleDateTime::null);
    EXPECT_EQ(record.m_nPlusMark, 0);
    EXPECT_EQ(record.m_nStarMark, 0);
    EXPECT_TRUE(record.m_strCylinderModel.IsEmpty());
}

TEST(PSIFormDataTest, Version3LoadsTheValveCoverButNotTheHydroBlock)
{
    CPSIFormData record;
    Load(record, FormRecord(3));
    // Items 85 and 86 are the only items of block 3.
    EXPECT_EQ(record.m_nValveCover, IntValue(85));
    EXPECT_EQ(record.m_nVIPRegulatorORingReplaced, IntValue(86));
    EXPECT_TRUE(record.m_strTestedBy.IsEmpty());
    EXPECT_EQ(record.m_dREE, 0.0);
    EXPECT_EQ(record.m_strPressureUnits, "PSI");
}

TEST(PSIFormDataTest, StoredAndLoadedAgainKeepsEveryFieldButTheTestedByInspector)
{
    CPSIFormData original = FilledRecord();
    // An invalid hydro date must survive the round trip with its status.
    original.m_hydroTestDate.SetStatus(COleDateTime::invalid);
    // Remarks holding bytes outside ASCII must come back unchanged.
    original.m_strRemarks = CString("caf\xe9 \xab\xbb");
    CPSIFormData loaded;
    Load(loaded, Store(original));
    for (const auto& [item, member] : MembersByItem())
        EXPECT_TRUE(Unchanged(loaded, original, item));
    // Zero is the default of a new record, since the stored bytes carry nothing for this field.
    EXPECT_EQ(loaded.m_nTestedByInspectorID, 0);
}

TEST(PSIFormDataTest, LongRemarkTakesTheWordLengthPrefix)
{
    CPSIFormData record;
    // At 300 characters, past the 254 that fit the one-byte prefix, the length moves into a word
    // after 0xFF: 300 is 0x012C, written low byte first.
    record.m_strRemarks = CString(std::string(300, 'r'));
    const Bytes stored = Store(record);
    Bytes expected{0xFF, 0x2C, 0x01};
    expected.insert(expected.end(), 300, 'r');
    EXPECT_NE(std::search(stored.begin(), stored.end(), expected.begin(), expected.end()),
              stored.end());
    CPSIFormData loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.m_strRemarks, record.m_strRemarks);
}

TEST(PSIFormDataTest, ConditionMappingWorksBothWays)
{
    // The same table answers both ways: 0 and 2 swap, 1 stays 1, and everything else, negative or
    // large, gives 3, so the mapping is its own inverse.
    const std::pair<int, int> cases[] = {{0, 2}, {1, 1}, {2, 0}, {3, 3}, {4, 3}, {-1, 3}, {99, 3}};
    for (auto [in, out] : cases)
    {
        EXPECT_EQ(CPSIFormData::PSIFormOptionToIndex(in), out) << in;
        EXPECT_EQ(CPSIFormData::PSIFormIndexToOption(in), out) << in;
    }
}

TEST(PSIFormDataTest, WorkingPressureTakesTheUnitWordOrTheTypedText)
{
    // Unit indexes 0, 1 and 2 append their unit word to the number; any other index returns the
    // typed text as is, so index 3 with empty text gives empty text.
    EXPECT_EQ(CPSIFormData::FormatWorkingPressure(3000, 0, "x"), "3000 PSI");
    EXPECT_EQ(CPSIFormData::FormatWorkingPressure(207, 1, "x"), "207 BAR");
    EXPECT_EQ(CPSIFormData::FormatWorkingPressure(20700, 2, "x"), "20700 KPA");
    EXPECT_EQ(CPSIFormData::FormatWorkingPressure(3000, -1, "3000 psi?"), "3000 psi?");
    EXPECT_EQ(CPSIFormData::FormatWorkingPressure(3000, 3, ""), "");
}

// Sticker dates are signed 32-bit seconds: a date before 1970 is stored and
// read back; the low 32 bits of anything up to 2106 are written, and read
// back sign-extended.
TEST(PSIFormDataTest, StickerDatesAreSigned32BitSeconds)
{
    struct Case
    {
        std::time_t written;
        DWORD bytes;
        std::time_t read;
    };
    // Below zero, so the signed 32-bit path before 1970 is checked.
    const std::time_t year1950 = -631152000; // 1950-01-01 00:00 UTC
    const std::time_t year2100 = 4102444800; // 2100-01-01 00:00 UTC
    const Case cases[] = {
        {year1950, static_cast<DWORD>(static_cast<std::int32_t>(year1950)), year1950},
        {-1, 0xFFFFFFFFu, -1},
        {INT32_MIN, 0x80000000u, INT32_MIN},
        {1600000000, 1600000000u, 1600000000},
        {INT32_MAX, 0x7FFFFFFFu, INT32_MAX},
        // Past January 2038 the bits are kept and read as before 1970.
        {year2100, static_cast<DWORD>(year2100), year2100 - (std::time_t{1} << 32)},
    };
    for (const Case& c : cases)
    {
        CPSIFormData record = FilledRecord();
        record.m_stickerDate = CTime(c.written);
        record.m_VIPAcceptableStickerDate = CTime(c.written);
        const Bytes stored = Store(record);
        ByteBuilder expected;
        expected.d(c.bytes);
        // Only the four bytes of the seconds are searched for, anywhere in the output; the fixture
        // values around them keep the search from a chance match.
        const Bytes seconds = expected;
        EXPECT_NE(std::search(stored.begin(), stored.end(), seconds.begin(), seconds.end()),
                  stored.end())
            << c.written;

        CPSIFormData loaded;
        Load(loaded, stored);
        EXPECT_EQ(loaded.m_stickerDate.GetTime(), c.read) << c.written;
        EXPECT_EQ(loaded.m_VIPAcceptableStickerDate.GetTime(), c.read) << c.written;
    }
}

TEST(PSIFormDataTest, StickerDateBeyond32BitsIsRefused)
{
    // The first time that no longer fits in 32 bits.
    const std::time_t beyond = static_cast<std::time_t>(UINT32_MAX) + 1;
    CPSIFormData record;
    record.m_stickerDate = CTime(beyond);
    EXPECT_THROW(Store(record), CInvalidArgException);
    // The first sticker date is brought back into range so that only the second date can cause the
    // refusal.
    record.m_stickerDate = CTime::GetCurrentTime();
    record.m_VIPAcceptableStickerDate = CTime(beyond);
    EXPECT_THROW(Store(record), CInvalidArgException);
}

TEST(PSIFormDataTest, TruncatedRecordFailsWithEndOfFile)
{
    const Bytes fixture = FormRecord(8);
    // Every cut, from an empty stream to one byte short, must end in the end-of-file cause rather
    // than a partial success or another error.
    for (size_t length = 0; length < fixture.size(); ++length)
    {
        CPSIFormData record;
        const Bytes cut(fixture.begin(), fixture.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(ArchiveCause([&] { Load(record, cut); }), CArchiveException::endOfFile) << length;
    }
}

TEST(PSIFormDataTest, TextLongerThanTheStreamFailsBeforeAllocating)
{
    // Version 8, then a reserved text claiming 0x7FFFFFF0 characters.
    const Bytes absurd = ByteBuilder().i(8).b(0xFF).w(0xFFFF).d(0x7FFFFFF0).text("abc");
    // Only three text bytes follow the claimed length; a seekable and an unseekable stream must
    // both refuse it.
    for (bool seekable : {true, false})
    {
        CPSIFormData record;
        EXPECT_EQ(ArchiveCause(
                      [&]
                      {
                          LoadBytes(
                              absurd, [&](CArchive& ar) { record.Serialize(ar); }, seekable);
                      }),
                  CArchiveException::endOfFile)
            << seekable;
    }
}
