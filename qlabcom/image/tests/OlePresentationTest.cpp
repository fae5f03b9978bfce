// The picture an embedded item keeps of itself, read from presentation
// streams built by hand: each kind shown, and damage refused with a reason.

#include "image/OlePresentation.h"
#include "base/Rect.h"
#include "image/Bytes.h"
#include "image/MetafilePlayer.h"
#include "image/testing/TestPictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace testpictures;
using olepresentation::Presentation;

namespace
{
// A 24-bit picture 4 x 2: red, green, blue and white on top, black below.
ImageBuffer FourColours()
{
    ImageBuffer b = Make(4, 2, 24);
    const unsigned top[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    for (int x = 0; x < 4; ++x)
        SetPixel24(b, x, 0, top[x]);
    return b;
}

ImageBuffer MetafilePresentation()
{
    return PresentationStream(olepresentation::kMetafilePict, olepresentation::kAspectContent, 2000,
                              1000, WithoutHeader(RedWmf(), dib::kPlaceableHeaderSize));
}
} // namespace

TEST(OlePresentation, EachKindBecomesAPictureThatShows)
{
    Presentation read;
    CString reason;

    // A Windows metafile is framed by the window it sets itself and plays
    // over the whole of it: red on its left, nothing on its right.
    ASSERT_TRUE(olepresentation::Read(MetafilePresentation(), read, reason)) << reason.GetString();
    EXPECT_EQ(read.format, olepresentation::kMetafilePict);
    EXPECT_EQ(read.aspect, olepresentation::kAspectContent);
    EXPECT_EQ(read.width, 2000);
    EXPECT_EQ(read.height, 1000);
    ASSERT_EQ(dib::KindOf(read.picture), dib::kPlaceable);
    RECT bounds;
    ASSERT_TRUE(dib::GetPlaceableBounds(read.picture, bounds));
    EXPECT_EQ(CRect(bounds), CRect(0, 0, 100, 50));
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(metafileplayer::Play(read.picture, 40, 20, pixels));
    EXPECT_EQ(pixels[10 * 40 + 5], 0xFFFF0000u);
    EXPECT_EQ(pixels[10 * 40 + 35] >> 24, 0u);

    // One that sets no window takes the extents' proportion, 3000 units
    // wide.
    ImageBuffer bits = WithoutHeader(RedWmf(), dib::kPlaceableHeaderSize);
    bits.erase(bits.begin() + 18, bits.begin() + 38);
    imagebytes::Put32(bits.data() + 6, imagebytes::Le32(bits.data() + 6) - 10);
    ASSERT_TRUE(olepresentation::Read(
        PresentationStream(olepresentation::kMetafilePict, 1, 2000, 1000, bits), read, reason))
        << reason.GetString();
    ASSERT_TRUE(dib::GetPlaceableBounds(read.picture, bounds));
    EXPECT_EQ(CRect(bounds), CRect(0, 0, 3000, 1500));

    // A packed bitmap gets its file header and keeps its pixels.
    const ImageBuffer bitmap = FourColours();
    ASSERT_TRUE(olepresentation::Read(
        PresentationStream(olepresentation::kDib, olepresentation::kAspectIcon, 100, 50,
                           WithoutHeader(bitmap, dib::kFileHeaderSize)),
        read, reason))
        << reason.GetString();
    EXPECT_EQ(read.aspect, olepresentation::kAspectIcon);
    EXPECT_EQ(read.picture, bitmap);
    EXPECT_EQ(Pixel24(read.picture, 2, 0), 0x0000FFu);

    // An enhanced metafile is taken as it is.
    ASSERT_TRUE(olepresentation::Read(
        PresentationStream(olepresentation::kEnhMetafile, 1, 2646, 1323, RedEmf()), read, reason))
        << reason.GetString();
    EXPECT_EQ(read.picture, RedEmf());

    // A target device before the aspect is stepped over by its size.
    ImageBuffer withDevice = MetafilePresentation();
    const std::vector<BYTE> device = {8, 0, 0, 0, 0, 0, 0, 0, 'L', 'P', 'T', 0};
    imagebytes::Put32(withDevice.data() + 8, 4 + device.size());
    withDevice.insert(withDevice.begin() + 12, device.begin(), device.end());
    ASSERT_TRUE(olepresentation::Read(withDevice, read, reason)) << reason.GetString();
    EXPECT_EQ(dib::KindOf(read.picture), dib::kPlaceable);
    EXPECT_EQ(read.width, 2000);
}

TEST(OlePresentation, DamageAndUnshownFormatsAreRefusedWithTheirReason)
{
    const ImageBuffer sound = MetafilePresentation();
    const auto with = [&](std::size_t at, unsigned long value)
    {
        ImageBuffer b = sound;
        imagebytes::Put32(b.data() + at, value);
        return b;
    };
    // A registered format: its name, then the rest as usual.
    ImageBuffer named;
    Append32(named, 7);
    for (char c : std::string("Native"))
        named.push_back(static_cast<BYTE>(c));
    named.push_back(0);
    named.insert(named.end(), sound.begin() + 8, sound.end());
    ImageBuffer longName = named;
    imagebytes::Put32(longName.data(), 0x202);

    const struct
    {
        const char* what;
        ImageBuffer stream;
        const char* said;
    } cases[] = {
        {"empty", {}, "ends before its clipboard format"},
        {"no format", with(0, 0), "names no clipboard format"},
        {"format name too long", longName, "too long"},
        {"registered format", named, "\"Native\""},
        {"device bitmap", with(4, 2), "clipboard format 2"},
        {"target device below its own field", with(8, 3), "target device"},
        {"target device beyond the end", with(8, 0x7FFFFFFF), "ends inside its target device"},
        {"data beyond the end", with(36, static_cast<unsigned long>(sound.size())),
         "longer than the stream"},
        {"data of 4 GB", with(36, 0xFFFFFFFF), "longer than the stream"},
        {"metafile that is not one", with(40, 0x12345678), "damaged"},
        {"bitmap that is not one",
         PresentationStream(olepresentation::kDib, 1, 1, 1, ImageBuffer(60, 0x41)), "damaged"},
        {"enhanced metafile that is not one",
         PresentationStream(olepresentation::kEnhMetafile, 1, 1, 1, RedWmf()), "damaged"},
    };
    for (const auto& c : cases)
    {
        Presentation read;
        CString reason;
        EXPECT_FALSE(olepresentation::Read(c.stream, read, reason)) << c.what;
        EXPECT_TRUE(read.picture.empty()) << c.what;
        EXPECT_NE(reason.Find(c.said), -1) << c.what << ": " << reason.GetString();
    }

    // Cut anywhere, the stream is refused, never read past its end.
    for (std::size_t length = 0; length < sound.size(); ++length)
    {
        Presentation read;
        CString reason;
        EXPECT_FALSE(olepresentation::Read(ByteView(sound).first(length), read, reason)) << length;
        EXPECT_FALSE(reason.IsEmpty()) << length;
    }
}

TEST(OlePresentation, StreamNumbersComeFromTheirNames)
{
    const struct
    {
        const char* name;
        int number;
    } cases[] = {{"\002OlePres000", 0},  {"\002OlePres123", 123}, {"\002OlePres999", 999},
                 {"\002OlePres12", -1},  {"\002OlePres1234", -1}, {"OlePres000", -1},
                 {"\002OlePres0a0", -1}, {"\001Ole", -1},         {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(olepresentation::StreamNumber(c.name), c.number) << c.name;
}
