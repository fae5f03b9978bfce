// Metafiles of both kinds, built by hand, played into pixels.

#include "image/MetafilePlayer.h"
#include "image/tests/TestPictures.h"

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
        ASSERT_TRUE(metafileplayer::Play(c.metafile, 40, 20, pixels, &error))
            << c.what << ": " << error.GetString();
        ASSERT_EQ(pixels.size(), 800u);
        EXPECT_EQ(pixels[10 * 40 + 5], 0xFFFF0000u) << c.what;
        EXPECT_EQ(pixels[10 * 40 + 35] >> 24, 0u) << c.what; // nothing drawn there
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
