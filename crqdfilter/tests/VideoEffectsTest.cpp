/*
 * Checks ApplyEffect against the hand-worked table of EffectCases and against edge frames: a flat
 * emboss, blur on narrow rows, empty, negative and null frames, buffers cut short, and a last row
 * with no padding. Frames are compared whole, pad bytes included, so an effect that writes past a
 * row's pixels fails as well. UsableRows is checked on its own against a table of buffer sizes and
 * strides.
 */
#include "crqdfilter/tests/EffectCases.h"

#include "crqdfilter/VideoEffects.h"

#include <gtest/gtest.h>

using namespace effectcases;

namespace
{

// The view's size is always bytes.size(), whatever the width, height and stride say.
VideoFrameView View(std::vector<std::uint8_t>& bytes, int width, int height, int stride)
{
    return VideoFrameView{bytes.data(), bytes.size(), width, height, stride};
}

// Each level fills the blue, green and red byte of one pixel, and the bytes after the last pixel
// keep kPad; the levels must fit in stride bytes, three bytes per level.
std::vector<std::uint8_t> GreyRow(std::initializer_list<std::uint8_t> levels, int stride)
{
    std::vector<std::uint8_t> row(stride, kPad);
    int i = 0;
    for (std::uint8_t level : levels)
    {
        row[i++] = level;
        row[i++] = level;
        row[i++] = level;
    }
    return row;
}

class EffectTableTest : public testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(EffectTableTest, PaddedFrameGivesHandComputedPixels)
{
    const Case& c = GetParam();
    std::vector<std::uint8_t> frame = Padded(kInput);
    // The frame is changed in place, and the comparison with Padded(c.expected) also checks that
    // every pad byte is still 0xEE.
    ApplyEffect(c.settings, View(frame, kWidth, kHeight, kStride));
    EXPECT_EQ(frame, Padded(c.expected));
}

// Each case's name becomes its test name, so names must stay unique and be made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Effects, EffectTableTest, testing::ValuesIn(AllCases()),
                         [](const auto& info) { return info.param.name; });

TEST(VideoEffectsTest, EmbossOfAFlatImageIsGrey128)
{
    // Four pixels at stride 12 leave no padding, so all 24 bytes are pixel bytes and every one
    // must become 128.
    std::vector<std::uint8_t> frame(4 * 3 * 2, 77);
    ApplyEffect({IDC_EMBOSS, 255, 255, 300}, View(frame, 4, 2, 12));
    EXPECT_EQ(frame, std::vector<std::uint8_t>(frame.size(), 128));
}

TEST(VideoEffectsTest, BlurRunsLeftToRightOnUnchangedNeighbours)
{
    // Width 5 (15 bytes, padded to 16): the last two pixels keep their values.
    std::vector<std::uint8_t> row = GreyRow({0, 10, 20, 30, 40}, 16);
    ApplyEffect({IDC_BLUR, 255, 255, 300}, View(row, 5, 1, 16));
    // In the expected row the first three pixels take the next pixel's original level (0, 10, 20
    // become 10, 20, 30).
    EXPECT_EQ(row, GreyRow({10, 20, 30, 30, 40}, 16));
}

TEST(VideoEffectsTest, BlurOfTwoPixelWideFrameChangesNothing)
{
    std::vector<std::uint8_t> frame = {1, 2, 3, 200, 201, 202, kPad, kPad,
                                       9, 8, 7, 100, 101, 102, kPad, kPad};
    const auto before = frame;
    ApplyEffect({IDC_BLUR, 255, 255, 300}, View(frame, 2, 2, 8));
    EXPECT_EQ(frame, before);
}

TEST(VideoEffectsTest, EmptyOrNegativeSizesChangeNothing)
{
    std::vector<std::uint8_t> frame(64, 99);
    const auto before = frame;
    // Runs each effect id from IDC_EMBOSS to IDC_NONE in turn.
    for (int effect = IDC_EMBOSS; effect <= IDC_NONE; ++effect)
    {
        const EffectSettings s{effect, 255, 255, 300};
        ApplyEffect(s, View(frame, 0, 2, 12));
        ApplyEffect(s, View(frame, 4, 0, 12));
        ApplyEffect(s, View(frame, -4, 2, 12));
        ApplyEffect(s, View(frame, 4, -2, 12));
        // A null data pointer with size 0 but an ordinary width, height and stride must also leave
        // the frame alone.
        ApplyEffect(s, VideoFrameView{nullptr, 0, 4, 2, 12});
    }
    EXPECT_EQ(frame, before);
}

TEST(VideoEffectsTest, ShortBufferIsNeverOverrun)
{
    // Two whole rows and the first 5 bytes of the third: the third row is not
    // touched, and nothing past the buffer is written (the guard bytes).
    std::vector<std::uint8_t> storage = Padded(kInput);
    storage.resize(storage.size() + 16, 0x55);
    // 29 bytes are 24 for two rows plus 5 of the third, too few for its 9 pixel bytes, so only two
    // rows are usable (as for the 32-byte entry of the UsableRows table).
    const std::size_t size = 2 * kStride + 5;
    for (const Case& c : AllCases())
    {
        std::vector<std::uint8_t> frame = storage;
        ApplyEffect(c.settings, VideoFrameView{frame.data(), size, kWidth, kHeight, kStride});
        const auto expected = Padded(c.expected);
        // Only the first two rows are compared with the expected frame.
        EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 2 * kStride, frame.begin()))
            << c.name;
        // From the third row through the 16 guard bytes of 0x55, the frame must still match the
        // untouched storage.
        EXPECT_TRUE(
            std::equal(storage.begin() + 2 * kStride, storage.end(), frame.begin() + 2 * kStride))
            << c.name;
    }
}

TEST(VideoEffectsTest, LastRowNeedsNoPadding)
{
    // A buffer that ends right after the last pixel still holds every row.
    std::vector<std::uint8_t> frame = Padded(kInput);
    // 2 * 12 + 9 = 33 bytes, so the third row ends at its last pixel with no pad bytes after it.
    frame.resize(2 * kStride + kWidth * 3);
    ApplyEffect({IDC_XOR, 255, 255, 300}, View(frame, kWidth, kHeight, kStride));
    const auto expected = Padded(AllCases()[4].expected);
    // Guards the index 4 used just above: if the case table is reordered, the test stops here.
    ASSERT_EQ(AllCases()[4].name, "Xor");
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), expected.begin()));
}

TEST(VideoEffectsTest, UsableRows)
{
    std::vector<std::uint8_t> bytes(100);
    struct Row
    {
        std::size_t size;
        int width, height, stride, rows;
    };
    // The expected counts are the whole rows that fit, row r needing (r - 1) * stride + width * 3
    // bytes. With 100 bytes, width 3 and stride 12, 7 * 12 + 9 = 93 fits but 8 * 12 + 9 = 105 does
    // not, giving 8 of 10 rows. A stride below width * 3 (11 < 12), a stride of 0 or below, or a
    // zero width or height gives 0.
    const Row rows[] = {
        {100, 3, 3, 12, 3}, {100, 3, 10, 12, 8}, {9, 3, 3, 12, 1},    {8, 3, 3, 12, 0},
        {100, 4, 3, 11, 0}, {100, 3, 3, 0, 0},   {100, 3, 3, -12, 0}, {100, 0, 3, 12, 0},
        {100, 3, 0, 12, 0}, {33, 3, 3, 12, 3},   {32, 3, 3, 12, 2},
    };
    for (const Row& r : rows)
        EXPECT_EQ(UsableRows({bytes.data(), r.size, r.width, r.height, r.stride}), r.rows)
            << r.size << " " << r.width << "x" << r.height << " stride " << r.stride;
    // A null data pointer gives 0 rows whatever the size.
    EXPECT_EQ(UsableRows({nullptr, 100, 3, 3, 12}), 0);
}
