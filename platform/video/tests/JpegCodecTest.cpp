/*
 * Checks the JPEG encoder lookup by MIME type, the limits and copying of CFrameBitmap, and
 * CJpegCodec. The codec checks cover a round trip within JPEG loss, quality against size, and the
 * refusal of empty pictures and of non-JPEG, truncated and oversized input.
 */
#include "video/JpegCodec.h"
#include "video/ImageEncoders.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Makes a picture whose bytes change with position, three to a pixel with no row padding, so p
// walks the whole bitmap. With width 101, the first byte at x = 100 is 25500 / 101 = 252; the
// third byte is always 128.
CFrameBitmap Gradient(int width, int height)
{
    CFrameBitmap bitmap(width, height);
    BYTE* p = bitmap.GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 3)
        {
            p[0] = static_cast<BYTE>(x * 255 / width);
            p[1] = static_cast<BYTE>(y * 255 / height);
            p[2] = 128;
        }
    return bitmap;
}

// Mean absolute byte difference; both bitmaps must have the same size.
double MeanDifference(const CFrameBitmap& a, const CFrameBitmap& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.GetSize(); ++i)
        sum += std::abs(a.GetBits()[i] - b.GetBits()[i]);
    return sum / static_cast<double>(a.GetSize());
}

} // namespace

TEST(ImageEncodersTest, JpegIsFoundByItsExactMimeType)
{
    CString clsid;
    // Only the exact type matches, and a null output still reports the match.
    EXPECT_EQ(GetEncoderClsid("image/jpeg", &clsid), 0);
    EXPECT_FALSE(clsid.IsEmpty());
    EXPECT_EQ(GetEncoderClsid("image/jpeg", nullptr), 0);
    CString untouched = "x";
    // Case changes, a trailing space, other types and the empty string all miss, and a miss leaves
    // the output as it was.
    for (const char* other : {"image/JPEG", "image/png", "image/jpeg ", "", "jpeg"})
        EXPECT_EQ(GetEncoderClsid(other, &untouched), -1) << other;
    EXPECT_EQ(GetEncoderClsid(nullptr, &untouched), -1);
    EXPECT_EQ(untouched, "x");
}

TEST(FrameBitmapTest, SidesOutsideTheLimitsGiveAnEmptyPicture)
{
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {CFrameBitmap::kMaxSide + 1, 1}})
        EXPECT_TRUE(CFrameBitmap(w, h).IsEmpty()) << w << "x" << h;
    CFrameBitmap bitmap(7, 3);
    // 7 x 3 pixels take 63 bytes with a stride of 21, so rows are packed without padding.
    EXPECT_EQ(bitmap.GetSize(), 7u * 3u * 3u);
    EXPECT_EQ(bitmap.GetStride(), 21);
    bitmap.GetBits()[5] = 99;
    auto copy = bitmap.Clone();
    EXPECT_EQ(copy->GetWidth(), 7);
    EXPECT_EQ(copy->GetBits()[5], 99);
}

TEST(JpegCodecTest, RoundTripKeepsSizeAndPictureWithinJpegLoss)
{
    CString error;
    // An odd size, so that no side is a multiple of the JPEG block.
    const CFrameBitmap original = Gradient(101, 67);
    std::vector<BYTE> jpeg;
    ASSERT_TRUE(CJpegCodec::Encode(original, 60, jpeg, error));
    ASSERT_GT(jpeg.size(), 4u);
    // A JPEG stream begins with the start-of-image marker FF D8.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);

    auto decoded = CJpegCodec::Decode(jpeg.data(), jpeg.size(), error);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->GetWidth(), 101);
    EXPECT_EQ(decoded->GetHeight(), 67);
    EXPECT_LT(MeanDifference(original, *decoded), 3.0);
}

TEST(JpegCodecTest, QualityChangesTheSize)
{
    CString error;
    const CFrameBitmap original = Gradient(64, 64);
    std::vector<BYTE> low, high;
    ASSERT_TRUE(CJpegCodec::Encode(original, 5, low, error));
    ASSERT_TRUE(CJpegCodec::Encode(original, 100, high, error));
    // Quality 5 must give fewer bytes than quality 100. An empty bitmap fails, writes nothing and
    // sets the message.
    EXPECT_LT(low.size(), high.size());
    std::vector<BYTE> none;
    EXPECT_FALSE(CJpegCodec::Encode(CFrameBitmap(0, 0), 60, none, error));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(error, "The picture cannot be encoded as JPEG.");
}

TEST(JpegCodecTest, BytesThatAreNoJpegGiveNoPicture)
{
    CString error;
    const BYTE garbage[] = {'N', 'O', 'T', 'J', 'P', 'E', 'G', 0, 1, 2, 3};
    EXPECT_FALSE(CJpegCodec::Decode(garbage, sizeof garbage, error));
    EXPECT_EQ(error, "The picture is not a JPEG picture this program reads.");
    // A null pointer, a zero length and a stream holding only the start marker are refused as
    // well.
    EXPECT_FALSE(CJpegCodec::Decode(nullptr, 10, error));
    EXPECT_FALSE(CJpegCodec::Decode(garbage, 0, error));
    const BYTE onlyMarker[] = {0xFF, 0xD8, 0xFF};
    EXPECT_FALSE(CJpegCodec::Decode(onlyMarker, sizeof onlyMarker, error));
}

TEST(JpegCodecTest, TruncatedJpegNeverReadsPastItsEnd)
{
    CString error;
    std::vector<BYTE> jpeg;
    ASSERT_TRUE(CJpegCodec::Encode(Gradient(40, 40), 60, jpeg, error));
    // Each copy is exactly cut bytes long, cut at a quarter, at half and just before the last two
    // bytes. The test requires only that Decode stays within the copy and, if it returns a
    // picture, keeps the width.
    for (std::size_t cut : {jpeg.size() / 4, jpeg.size() / 2, jpeg.size() - 2})
    {
        std::vector<BYTE> shortCopy(jpeg.begin(), jpeg.begin() + cut);
        auto picture = CJpegCodec::Decode(shortCopy.data(), shortCopy.size(), error);
        if (picture)
        {
            EXPECT_EQ(picture->GetWidth(), 40) << cut;
        }
    }
}

TEST(JpegCodecTest, HugeSizeInTheHeaderIsRefusedBeforeAllocating)
{
    CString error;
    std::vector<BYTE> jpeg;
    ASSERT_TRUE(CJpegCodec::Encode(Gradient(16, 16), 60, jpeg, error));
    // The start-of-frame segment (FF C0) holds height and width, 2 bytes each,
    // after its length and precision.
    bool patched = false;
    // The bound keeps i + 8 inside the buffer. After the marker come the length (i + 2), the
    // precision (i + 4), the height (i + 5) and the width (i + 7).
    for (std::size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
        {
            jpeg[i + 5] = 0xFF; // height 65535
            jpeg[i + 6] = 0xFF;
            jpeg[i + 7] = 0xFF; // width 65535
            jpeg[i + 8] = 0xFF;
            patched = true;
            break;
        }
    ASSERT_TRUE(patched);
    // 65535 x 65535 pixels at 3 bytes would need 12,884,508,675 bytes, so Decode must fail rather
    // than allocate that.
    EXPECT_FALSE(CJpegCodec::Decode(jpeg.data(), jpeg.size(), error));
}
