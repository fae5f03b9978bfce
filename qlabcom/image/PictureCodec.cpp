/*
 * Packs picture bytes into a blob of the shared prefix, a four-byte mark, the unpacked length and
 * CRC-32 and one zlib stream, and unpacks it again. Unpack tests the prefix before the mark so a
 * foreign blob gets its own message, and it replaces the caller's buffer only after every check
 * has passed.
 */
#include "image/PictureCodec.h"

#include "image/Bytes.h"

#include <zlib.h>

#include <cstring>

using namespace imagebytes;

namespace
{
constexpr BYTE kMark[4] = {'C', 'R', 'V', '1'};
// 8 bytes of prefix plus mark, length and CRC-32 give 20 header bytes.
constexpr std::size_t kHeaderSize = picturecodec::kPrefixSize + 4 + 4 + 4;

} // namespace

namespace picturecodec
{

bool HasPrefix(ByteView blob)
{
    return blob.size() >= kPrefixSize && std::memcmp(blob.data(), kPrefix, kPrefixSize) == 0;
}

bool IsOurs(ByteView blob)
{
    return HasPrefix(blob) && blob.size() >= kHeaderSize &&
           std::memcmp(blob.data() + kPrefixSize, kMark, sizeof kMark) == 0;
}

ImageBuffer Pack(ByteView data)
{
    // compressBound is the worst case, so the buffer is sized for it and then cut to what
    // compress2 reports it wrote.
    uLongf packed = compressBound(static_cast<uLong>(data.size()));
    ImageBuffer blob(kHeaderSize + packed);
    if (compress2(blob.data() + kHeaderSize, &packed, data.data(), static_cast<uLong>(data.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    blob.resize(kHeaderSize + packed);
    std::memcpy(blob.data(), kPrefix, kPrefixSize);
    std::memcpy(blob.data() + kPrefixSize, kMark, sizeof kMark);
    Put32(blob.data() + kPrefixSize + 4, static_cast<unsigned long>(data.size()));
    Put32(blob.data() + kPrefixSize + 8, crc32(0, data.data(), static_cast<uInt>(data.size())));
    return blob;
}

bool Unpack(ByteView blob, ImageBuffer& data, CString* error)
{
    if (!HasPrefix(blob))
        return Refuse(error, "The picture is not packed.");
    if (!IsOurs(blob))
        return Refuse(error, "The picture was packed by another program and cannot be read here.");
    // The stated length is capped before it becomes an allocation, so a damaged header cannot ask
    // for more than kMaxUnpacked.
    const std::size_t length = Le32(blob.data() + kPrefixSize + 4);
    if (length > kMaxUnpacked)
        return Refuse(error, "The packed picture is too large.");
    ImageBuffer out(length);
    uLongf produced = static_cast<uLongf>(length);
    const int result = uncompress(out.data(), &produced, blob.data() + kHeaderSize,
                                  static_cast<uLong>(blob.size() - kHeaderSize));
    // A stream that comes out shorter than stated or with another CRC-32 is refused, leaving data
    // untouched.
    if (result != Z_OK || produced != length ||
        crc32(0, out.data(), static_cast<uInt>(out.size())) != Le32(blob.data() + kPrefixSize + 8))
        return Refuse(error, "The packed picture is damaged.");
    data = std::move(out);
    return true;
}

} // namespace picturecodec

namespace picturecodec
{
Fingerprint FingerprintOf(ByteView data)
{
    return {data.size(), crc32(0, data.data(), static_cast<uInt>(data.size()))};
}
} // namespace picturecodec
