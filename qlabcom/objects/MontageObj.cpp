/*
 * Keeps a montage object's settings in step with its panel, other montages, its archive and
 * imported flat records, and answers its state queries. A new object takes the shared panel's
 * settings through ApplyPanel, and the panel, attribute copies and clones carry the whole
 * MontageSettings across. Archives hold the base object's record followed by the settings record.
 * Imported records older than version 49 have their part numbers moved to today's numbering
 * through per-part tables before each number is held to its part's range.
 */
#include "objects/MontageObj.h"
#include "objects/ObjectStrings.h"

#include "base/Archive.h"
#include "objects/ImportBytes.h"

#include <memory>
#include <span>

IMPLEMENT_SERIAL(CMontageObj, CTlObj, 0)

CMontageObj::CMontageObj()
{
    // With no panel given, the settings come from the shared montage panel, so a new montage
    // starts from the current defaults.
    ApplyPanel(tlattr::kAll);
}

BOOL CMontageObj::ApplyPanel(UINT mask, int value, CTlPanel* panel)
{
    if (panel == nullptr)
        panel = GetPanel();
    const BOOL result = CTlObj::ApplyPanel(mask, value, panel);
    // The settings move only with the two whole-object masks. Any other mask, or a panel that is
    // not a montage panel, is handled by the base class alone.
    if (auto* montage = dynamic_cast<CMontagePanel*>(panel);
        montage && (mask == tlattr::kAll || mask == tlattr::kAllPanel))
        m_settings = montage->m_settings;
    return result;
}

void CMontageObj::StoreToPanel(UINT mask, int which, CTlPanel* panel) const
{
    if (panel == nullptr)
        panel = GetPanel();
    CTlObj::StoreToPanel(mask, which, panel);
    // Mirror of ApplyPanel: the settings reach the panel only for the same two masks.
    if (auto* montage = dynamic_cast<CMontagePanel*>(panel);
        montage && (mask == tlattr::kAll || mask == tlattr::kAllPanel))
        montage->m_settings = m_settings;
}

BOOL CMontageObj::CopyAttributes(const CTlObj* from, UINT mask)
{
    const BOOL result = CTlObj::CopyAttributes(from, mask);
    // The settings are copied whatever `mask` holds, as long as the source is a montage; any other
    // source passes only its base attributes.
    if (const auto* other = dynamic_cast<const CMontageObj*>(from))
        m_settings = other->m_settings;
    return result;
}

CTlObj* CMontageObj::Clone() const
{
    // Held in a unique_ptr until CopyFrom returns, then released, so the caller owns the new
    // object.
    auto copy = std::make_unique<CMontageObj>();
    copy->CopyFrom(*this);
    return copy.release();
}

int CMontageObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 1:
        return AreFaceFontsInstalled() ? 1 : 0;
    case 5:
        // `out` is optional here: the normal rectangle is written only when it is given, and the
        // answer is 1 either way.
        if (out)
            *static_cast<RECT*>(out) = GetNormalRect();
        return 1;
    case 22:
        return 85;
    case 23:
        // 2 while the montage is emptied, else 0.
        return m_bChanged ? 2 : 0;
    case 26:
        return 1;
    case 31:
        return 1025;
    default:
        // Any code not listed falls to the base object.
        return CTlObj::QueryState(code, arg, out);
    }
}

void CMontageObj::Serialize(CArchive& ar)
{
    // The base record comes first and the settings after it; loading reads them back in the same
    // order.
    CTlObj::Serialize(ar);
    m_settings.Serialize(ar);
}

namespace
{
// Part numbers of files before version 49, mapped to today's numbering
// (entry n - 1 for part number n). Parts 4 and 5 share one table, so do
// parts 6 and 7.
constexpr int kPart0[] = {1,  3,  8,  9,  2,  7,  6,  5,  21, 22, 23, 24, 10, 26,
                          33, 42, 11, 12, 18, 19, 20, 25, 41, 15, 45, 46, 30, 31,
                          50, 51, 52, 53, 43, 36, 35, 37, 38, 44, 40, 54, 27};
constexpr int kPart1[] = {
    7,  19, 21, 20, 22, 10, 11, 13, 24, 15, 23, 14, 18, 17,  42,  43,  28,  29,  30, 25, 26, 27,
    40, 38, 39, 36, 34, 33, 6,  1,  3,  2,  4,  46, 48, 49,  47,  50,  35,  53,  56, 57, 55, 31,
    32, 75, 78, 62, 69, 70, 66, 61, 60, 63, 74, 72, 73, 102, 79,  80,  71,  76,  77, 67, 81, 82,
    84, 85, 86, 87, 88, 89, 90, 91, 94, 95, 96, 97, 99, 100, 101, 103, 104, 105, 106};
constexpr int kPart2[] = {51, 52, 50, 53, 43, 48, 49, 63, 47, 46, 54, 38, 44, 45, 55, 20,
                          18, 16, 29, 30, 17, 15, 13, 7,  8,  6,  3,  4,  32, 31, 27, 25,
                          67, 65, 57, 24, 23, 22, 14, 64, 84, 83, 85, 78, 77, 34, 69, 60,
                          62, 61, 59, 58, 79, 74, 72, 73, 75, 76, 80, 81, 33, 5,  70, 36};
constexpr int kPart3[] = {1,  2,  4,  21, 18, 13, 33, 15, 16, 17, 22, 29, 30, 28, 31, 25, 27,
                          24, 23, 36, 37, 34, 12, 35, 14, 38, 39, 32, 55, 40, 41, 42, 43, 50,
                          51, 7,  11, 53, 62, 44, 52, 64, 63, 59, 58, 56, 65, 61, 60, 54};
constexpr int kPart4[] = {3,  27, 28, 1,  2,  11, 32, 33, 34, 4,  10, 36, 13, 40, 15, 16, 42,
                          41, 37, 38, 17, 12, 23, 25, 24, 43, 44, 45, 46, 5,  35, 89, 83, 8,
                          55, 50, 65, 53, 54, 51, 63, 75, 76, 60, 67, 61, 66, 52, 88, 92, 91,
                          68, 78, 69, 70, 72, 73, 81, 71, 77, 79, 80, 82, 87, 90, 84, 85, 86};
constexpr int kPart6[] = {1, 2, 3, 4, 5, 6, 13, 14, 9, 10};
constexpr int kPart8[] = {36, 37, 6,  40, 41, 7,  8,  16, 9,  19, 23, 38, 3,  13, 26, 24, 25,
                          27, 28, 39, 21, 17, 18, 14, 32, 33, 15, 30, 42, 43, 34, 29, 31};
constexpr int kPart9[] = {62, 8,  10, 63, 66, 65, 11, 52, 68, 22, 39, 38, 60, 26,
                          25, 4,  24, 1,  15, 17, 16, 45, 44, 46, 47, 48, 29, 35,
                          34, 30, 31, 13, 32, 33, 23, 55, 72, 56, 54, 67, 14, 3,
                          2,  36, 43, 41, 57, 42, 21, 37, 50, 51, 18, 71, 69, 70};
constexpr int kPart10[] = {19, 20, 21, 22, 23, 27, 24, 25, 26, 1,  2, 3,
                           32, 15, 16, 14, 13, 4,  5,  12, 18, 28, 29};

constexpr int kPart11[] = {7, 5, 6, 3, 4, 13, 10, 11, 14, 12, 15, 8, 9, 16, 17, 18, 20};
constexpr int kPart12[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

constexpr std::span<const int> kOlderPartTables[] = {kPart0,  kPart1,  kPart2, kPart3, kPart4,
                                                     kPart4,  kPart6,  kPart6, kPart8, kPart9,
                                                     kPart10, kPart11, kPart12};

// A number beyond its table shows nothing.
int ConvertOlderPartNumber(int part, int number)
{
    // Zero, negative numbers and parts past the tables pass through unchanged, and BoundPartNumber
    // deals with them afterwards. Example: part 6 with old number 7 gives kPart6[6] = 13, while
    // old number 11 is past its 10 entries and gives 0.
    if (number < 1 || part >= static_cast<int>(std::size(kOlderPartTables)))
        return number;
    const auto table = kOlderPartTables[part];
    return number <= static_cast<int>(table.size()) ? table[static_cast<size_t>(number - 1)] : 0;
}
} // namespace

int CMontageObj::ImportRecord(CFile* file, int version, const BYTE* header)
{
    using namespace flatimport;
    // The 140-byte block: 13 regions of four two-byte values in bytes 0..103, the 13 part numbers
    // in 104..129, the format at 130, the style at 132 and four effect bytes at 136..139. Bytes
    // 134 and 135 are not read.
    BYTE common[kCommonRecordSize];
    BYTE block[140];
    // Both reads happen before any setting is touched, so a short read returns 0 and leaves the
    // settings as they were.
    if (!ReadImportRecord(file, version, header, common) || !ReadExact(file, block, sizeof block))
        return 0;
    constexpr int kParts = MontageSettings::kParts;
    for (int i = 0; i < kParts; ++i)
    {
        const BYTE* r = block + 8 * i;
        m_settings.regions[static_cast<size_t>(i)] =
            CRect(Le16s(r), Le16s(r + 2), Le16s(r + 4), Le16s(r + 6));
    }
    std::array<int, kParts> numbers{};
    for (int i = 0; i < kParts; ++i)
        numbers[static_cast<size_t>(i)] = Le16s(block + 104 + 2 * i);
    m_settings.format = Le16(block + 130);
    m_settings.style = Le16(block + 132);
    m_settings.version = m_settings.style;
    for (int i = 0; i < 4; ++i)
        m_settings.effects[static_cast<size_t>(i)] = block[136 + i];
    // In older records the style and effects are cleared, and an old part 11 number of 18 or more
    // gives its tens to effects[2]. For example, 25 gives effects[2] = 2, and because kPart11 has
    // 17 entries, that part's converted number is 0.
    if (version < 49)
    {
        m_settings.style = 0;
        m_settings.effects.fill(0);
        if (numbers[11] >= 18)
            m_settings.effects[2] = numbers[11] / 10;
        for (int i = 0; i < kParts; ++i)
            numbers[static_cast<size_t>(i)] =
                ConvertOlderPartNumber(i, numbers[static_cast<size_t>(i)]);
    }
    // Every number, converted or not, is held to its part's range here, so an out-of-range value
    // becomes 0, which DrawPart skips.
    for (int i = 0; i < kParts; ++i)
        m_settings.partNumbers[static_cast<size_t>(i)] =
            MontageSettings::BoundPartNumber(i, numbers[static_cast<size_t>(i)]);
    // Bytes consumed: the common record plus the 140-byte block.
    return kCommonRecordSize + static_cast<int>(sizeof block);
}

CString CMontageObj::GetTypeName() const
{
    return objectstrings::Load(objectstrings::kMontage);
}
