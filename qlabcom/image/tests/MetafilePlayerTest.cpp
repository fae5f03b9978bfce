// Metafiles of both kinds, built by hand, played into pixels.

#include "image/MetafilePlayer.h"
#include "image/testing/TestPictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace testpictures;

TEST(MetafilePlayer, PlaysBothKinds)
{
    const struct
    {
        const char* what;
        ImageBuffer metafile;
    } cases[] = {{"placeable", RedWmf()}, {"enhanced", RedEmf()}};
    for (const auto& c : cases)
    {
        std::vector<std::uint32_t> pixels;
        CString error;
        // Played into a rectangle of other proportions, the metafile fills
        // it: the red left 60 % reaches the top and bottom rows.
        ASSERT_TRUE(metafileplayer::Play(c.metafile, 40, 30, pixels, &error))
            << c.what << ": " << error.GetString();
        ASSERT_EQ(pixels.size(), 1200u);
        for (int y : {1, 15, 28})
        {
            EXPECT_EQ(pixels[y * 40 + 5], 0xFFFF0000u) << c.what << " row " << y;
            EXPECT_EQ(pixels[y * 40 + 35] >> 24, 0u) << c.what << " row " << y; // nothing there
        }
        EXPECT_EQ(pixels[15 * 40 + 22], 0xFFFF0000u) << c.what;
        EXPECT_EQ(pixels[15 * 40 + 26] >> 24, 0u) << c.what;
    }
}

TEST(MetafilePlayer, RefusesWhatIsNoMetafile)
{
    std::vector<std::uint32_t> pixels;
    CString error;
    EXPECT_FALSE(metafileplayer::Play(ImageBuffer(60, 7), 10, 10, pixels, &error));
    EXPECT_FALSE(error.IsEmpty());
    // A metafile cut short of its stated size.
    ImageBuffer cut = RedWmf();
    cut.resize(cut.size() - 10);
    EXPECT_FALSE(metafileplayer::Play(cut, 10, 10, pixels));
    // Sizes beyond the limit.
    EXPECT_FALSE(metafileplayer::Play(RedWmf(), 0, 10, pixels));
    EXPECT_FALSE(metafileplayer::Play(RedWmf(), metafileplayer::kMaxSide + 1, 10, pixels));
    // A header whose largest record is more than the metafile holds: the
    // player would reserve that much before reading a record.
    for (std::uint32_t words : {0x616D0003u, static_cast<std::uint32_t>(RedWmf().size())})
    {
        ImageBuffer huge = RedWmf();
        for (int i = 0; i < 4; ++i)
            huge[22 + 12 + i] = static_cast<BYTE>(words >> (8 * i));
        EXPECT_FALSE(metafileplayer::Play(huge, 10, 10, pixels)) << words;
    }
    // Damaged records: refused or played, never read past the end.
    for (std::size_t at = 22; at < RedWmf().size(); at += 3)
    {
        ImageBuffer bad = RedWmf();
        bad[at] = 0xFF;
        metafileplayer::Play(bad, 10, 10, pixels);
    }
    for (std::size_t at = 88; at < RedEmf().size(); at += 3)
    {
        ImageBuffer bad = RedEmf();
        bad[at] = 0xFF;
        metafileplayer::Play(bad, 10, 10, pixels);
    }
}
