/*
 * Tests that picturecodec::Pack wraps any bytes, even none, in a blob starting with an eight-byte
 * mark that IsOurs accepts and Unpack turns back into the same bytes. It also tests that Unpack
 * refuses a foreign blob with the same mark, a damaged one, one with an altered length field and
 * every truncation, and leaves its output as it was.
 */
#include "image/PictureCodec.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(PictureCodec, RoundTripsAnyBytes)
{
    // The samples are empty input, two bytes, a long run of one value, and bytes that include 0
    // and 255.
    const std::vector<ImageBuffer> samples = {
        {}, {'B', 'M'}, ImageBuffer(100000, 0x55), {0, 1, 2, 3, 255, 254, 0, 0, 9}};
    for (const ImageBuffer& data : samples)
    {
        const ImageBuffer blob = picturecodec::Pack(data);
        ASSERT_GE(blob.size(), 8u);
        EXPECT_EQ(std::memcmp(blob.data(), "ZLCWSF01", 8), 0);
        EXPECT_TRUE(picturecodec::IsOurs(blob));
        ImageBuffer back;
        ASSERT_TRUE(picturecodec::Unpack(blob, back)) << data.size();
        EXPECT_EQ(back, data);
    }
    // 100000 equal bytes must pack below 1000 bytes, so Pack compresses rather than copies.
    EXPECT_LT(picturecodec::Pack(ImageBuffer(100000, 0x55)).size(), 1000u);
}

TEST(PictureCodec, ForeignAndDamagedBlobsAreRefused)
{
    ImageBuffer back{1, 2, 3};
    CString error;
    // Packed by the Windows program: same prefix, not our mark.
    const ImageBuffer foreign = {'Z',  'L',  'C', 'W', 'S', 'F', '0', '1',
                                 0x78, 0x9C, 1,   2,   3,   4,   5,   6};
    EXPECT_FALSE(picturecodec::Unpack(foreign, back, &error));
    EXPECT_NE(std::string(error.GetString()).find("another program"), std::string::npos);
    EXPECT_FALSE(picturecodec::Unpack(ImageBuffer{'B', 'M'}, back));

    const ImageBuffer good = picturecodec::Pack(ImageBuffer(5000, 7));
    ImageBuffer flipped = good;
    flipped.back() ^= 0xFF;
    ImageBuffer huge = good;
    huge[12] = huge[13] = huge[14] = huge[15] = 0xFF; // claims 4 GB
    ImageBuffer shorter = good;
    shorter[12] ^= 1; // claims another length
    for (const ImageBuffer* bad : {&flipped, &huge, &shorter})
        EXPECT_FALSE(picturecodec::Unpack(*bad, back));
    // Every shorter prefix of a good blob, down to zero bytes, must be refused.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(picturecodec::Unpack(ByteView(good.data(), n), back)) << n;
    EXPECT_EQ(back, (ImageBuffer{1, 2, 3})); // a refusal leaves the output alone
}
