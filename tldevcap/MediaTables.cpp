/*
 * Defines the constant media tables of each printer family and maps each MediaSetId to one
 * MediaSet over them. Tapes and rolls are built by Tape180, Tape360 and Roll300, which fix what a
 * family shares and take the widths per entry; die-cut labels are listed field by field in
 * MediaEntry order. Only the label-and-roll set pairs its labels with a printable-area table,
 * whose rows follow the label order.
 */
#include "tldevcap/MediaTables.h"

#include <iterator>

namespace tldevcap
{

namespace
{

// Tapes of the 180-dpi printers: 709 dots (100 mm) long, 29 dots of margin
// along the tape, no printable size in millimetres.
constexpr MediaEntry Tape180(std::int16_t id, const char* metric, const char* inch,
                             std::int16_t physicalWidth, std::int16_t width,
                             std::int16_t offsetAcross, std::int16_t printableWidth,
                             std::int16_t heightValue)
{
    // printableLength 651 is physicalLength 709 less the 29-dot margin at each end.
    return {.id = id,
            .physicalWidth = physicalWidth,
            .physicalLength = 709,
            .width = width,
            .length = 1000,
            .offsetAcross = offsetAcross,
            .offsetAlong = 29,
            .printableWidth = printableWidth,
            .printableLength = 651,
            .printableWidthMm = 0,
            .printableLengthMm = 0,
            .heightValue = heightValue,
            .metricName = metric,
            .inchName = inch,
            .mediaFlags = kTapeOrRollFlags};
}

// Tapes of the 360-dpi printers: 2125 dots (150 mm) long, 1417 of them
// (100 mm) printable.
constexpr MediaEntry Tape360(std::int16_t id, const char* metric, const char* inch,
                             std::int16_t physicalWidth, std::int16_t width,
                             std::int16_t offsetAcross, std::int16_t printableWidth,
                             std::int16_t printableWidthMm, std::int16_t heightValue)
{
    // Every 360-dpi tape shares the 57-dot margin along the tape and the 100 mm printable length;
    // only the widths and the height value vary by entry.
    return {.id = id,
            .physicalWidth = physicalWidth,
            .physicalLength = 2125,
            .width = width,
            .length = 1500,
            .offsetAcross = offsetAcross,
            .offsetAlong = 57,
            .printableWidth = printableWidth,
            .printableLength = 1417,
            .printableWidthMm = printableWidthMm,
            .printableLengthMm = 1000,
            .heightValue = heightValue,
            .metricName = metric,
            .inchName = inch,
            .mediaFlags = kTapeOrRollFlags};
}

// Every table keeps printable width = physical width − 2 × offsetAcross, the rule WriteMediaRecord
// reverses when it widens rolls; for the 6 mm tape, 42 − 2 × 5 = 32.
constexpr MediaEntry kTapesT4a[] = {
    Tape180(257, "6mm", "1/4\"", 42, 59, 5, 32, 48),
    Tape180(258, "9mm", "3/8\"", 64, 90, 7, 50, 72),
    Tape180(259, "12mm", "1/2\"", 84, 119, 7, 70, 72),
    Tape180(260, "18mm", "3/4\"", 128, 178, 8, 112, 96),
};

// The same as kTapesT4a except the 18 mm row: width 180 and height value 120.
constexpr MediaEntry kTapesT4b[] = {
    Tape180(257, "6mm", "1/4\"", 42, 59, 5, 32, 48),
    Tape180(258, "9mm", "3/8\"", 64, 90, 7, 50, 72),
    Tape180(259, "12mm", "1/2\"", 84, 119, 7, 70, 72),
    Tape180(260, "18mm", "3/4\"", 128, 180, 8, 112, 120),
};

// The four tapes of kTapesT4a plus a 24 mm tape whose 29-dot margins leave 112 printable dots; the
// 18 mm height value here is 120.
constexpr MediaEntry kTapesT5a[] = {
    Tape180(257, "6mm", "1/4\"", 42, 59, 5, 32, 48),
    Tape180(258, "9mm", "3/8\"", 64, 90, 7, 50, 72),
    Tape180(259, "12mm", "1/2\"", 84, 119, 7, 70, 72),
    Tape180(260, "18mm", "3/4\"", 128, 178, 8, 112, 120),
    Tape180(261, "24mm", "1\"", 170, 240, 29, 112, 120),
};

// Like kTapesT5a, but the 18 mm height value is 96 and the 24 mm tape's 21-dot margins leave 128
// printable dots.
constexpr MediaEntry kTapesT5b[] = {
    Tape180(257, "6mm", "1/4\"", 42, 59, 5, 32, 48),
    Tape180(258, "9mm", "3/8\"", 64, 90, 7, 50, 72),
    Tape180(259, "12mm", "1/2\"", 84, 119, 7, 70, 72),
    Tape180(260, "18mm", "3/4\"", 128, 178, 8, 112, 96),
    Tape180(261, "24mm", "1\"", 170, 240, 21, 128, 144),
};

// Six tapes up to 36 mm at 360 dpi; the 36 mm tape has 64-dot margins, so 512 − 128 = 384 dots
// print.
constexpr MediaEntry kTapesT6[] = {
    Tape360(257, "6mm", "1/4\"", 84, 60, 10, 64, 45, 72),
    Tape360(258, "9mm", "3/8\"", 128, 90, 11, 106, 75, 120),
    Tape360(259, "12mm", "1/2\"", 170, 120, 10, 150, 101, 168),
    Tape360(260, "18mm", "3/4\"", 256, 180, 11, 234, 165, 240),
    Tape360(261, "24mm", "1\"", 340, 240, 10, 320, 223, 336),
    Tape360(262, "36mm", "1 1/2\"", 512, 360, 64, 384, 271, 384),
};

// Die-cut labels at 300 dpi. The 62 mm x 29 mm label is 696 dots wide to
// print on, which is 58.9 mm as on the 62 mm x 100 mm label and the 62 mm roll:
// its printable width in 0.1 mm is 589, never more than the label is wide.
constexpr MediaEntry kLabelsL7[] = {
    {269, 201, 636, 170, 539, 18, 35, 165, 566, 140, 479, 0, "17mm x 54mm", "2/3\" x 2-1/8\"",
     kDieCutLabelFlags},
    {270, 201, 1026, 170, 869, 18, 35, 165, 956, 140, 809, 0, "17mm x 87mm", "2/3\" x 3-7/16\"",
     kDieCutLabelFlags},
    {271, 342, 1061, 290, 898, 18, 35, 306, 991, 259, 839, 0, "29mm x 90mm", "1-1/7\" x 3-1/2\"",
     kDieCutLabelFlags},
    {272, 449, 1061, 380, 898, 18, 35, 413, 991, 350, 839, 0, "38mm x 90mm", "1-1/2\" x 3-1/2\"",
     kDieCutLabelFlags},
    {274, 732, 341, 620, 289, 18, 35, 696, 271, 589, 229, 0, "62mm x 29mm", "2-3/7\" x 1-1/7\"",
     kDieCutLabelFlags},
    {275, 732, 1179, 620, 998, 18, 35, 696, 1109, 589, 939, 0, "62mm x 100mm", "2-3/7\" x 4\"",
     kDieCutLabelFlags},
    {273, 688, 688, 583, 583, 35, 35, 618, 618, 552, 552, 0, "58mm Dia", "2-1/3\" Dia",
     kDieCutLabelFlags},
};

// Continuous rolls at 300 dpi; the height value is the printable width.
constexpr MediaEntry Roll300(std::int16_t id, const char* metric, const char* inch,
                             std::int16_t physicalWidth, std::int16_t width,
                             std::int16_t printableWidth, std::int16_t printableWidthMm)
{
    // The along-the-roll fields are the same numbers as Tape360's; every roll has an 18-dot margin
    // across.
    return {.id = id,
            .physicalWidth = physicalWidth,
            .physicalLength = 2125,
            .width = width,
            .length = 1500,
            .offsetAcross = 18,
            .offsetAlong = 57,
            .printableWidth = printableWidth,
            .printableLength = 1417,
            .printableWidthMm = printableWidthMm,
            .printableLengthMm = 1000,
            .heightValue = printableWidth,
            .metricName = metric,
            .inchName = inch,
            .mediaFlags = kTapeOrRollFlags};
}

// The 62 mm roll prints 696 dots across, as wide as the 62 mm die-cut labels.
constexpr MediaEntry kRollsR3[] = {
    Roll300(257, "12mm", "1/2\"", 142, 120, 106, 90),
    Roll300(258, "29mm", "1-1/7\"", 342, 290, 306, 259),
    Roll300(259, "62mm", "2-3/7\"", 732, 620, 696, 589),
};

// One record per label of kLabelsL7 in its order, then the one all rolls
// share. Only the round label has a shaped printable area.
constexpr PrintableArea kLabelRollAreas[] = {
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0x1600, 232, 232, 232, 232},
    {0, 0, 0, 0, 0},
};
// Only the count is checked: the shaped row sits at index 6 because the round label is seventh in
// kLabelsL7, so reordering the labels needs the same move here.
static_assert(std::size(kLabelRollAreas) == std::size(kLabelsL7) + 1);

// Seven labels and three rolls give 10 media records with one repetition; the 300 dpi is read only
// when rolls are widened.
constexpr MediaSet kLabelsAndRolls = {kLabelsL7, kRollsR3, 300, kLabelRollAreas};
// Tape sets have no fixed labels and no area table, so AnswerPrintableAreas answers kNotSupported
// for them.
constexpr MediaSet kSetT4a = {{}, kTapesT4a, 180, {}};
constexpr MediaSet kSetT4b = {{}, kTapesT4b, 180, {}};
constexpr MediaSet kSetT5a = {{}, kTapesT5a, 180, {}};
constexpr MediaSet kSetT5b = {{}, kTapesT5b, 180, {}};
constexpr MediaSet kSetT6 = {{}, kTapesT6, 360, {}};

} // namespace

// Each set is a constant with static storage, so the pointer stays valid; None, and any value
// outside the cases, gives null.
const MediaSet* FindMediaSet(MediaSetId id) noexcept
{
    switch (id)
    {
    case MediaSetId::LabelsAndRolls:
        return &kLabelsAndRolls;
    case MediaSetId::TapesT4a:
        return &kSetT4a;
    case MediaSetId::TapesT4b:
        return &kSetT4b;
    case MediaSetId::TapesT5a:
        return &kSetT5a;
    case MediaSetId::TapesT5b:
        return &kSetT5b;
    case MediaSetId::TapesT6:
        return &kSetT6;
    case MediaSetId::None:
        break;
    }
    return nullptr;
}

} // namespace tldevcap
