#pragma once
// The packing of stored pictures: a blob that begins with "ZLCWSF01". Ours
// follows the prefix with a four-byte mark of its own, the length and CRC-32
// of the packed bytes and their zlib stream, and restores exactly the bytes
// given. Blobs packed by another packer carry the same prefix but not
// our mark: they cannot be unpacked here and are kept as they are.

#include "image/DibBuffer.h"

namespace picturecodec
{
constexpr char kPrefix[] = "ZLCWSF01";
constexpr std::size_t kPrefixSize = 8;
// The largest picture unpacked.
constexpr std::size_t kMaxUnpacked = 256u * 1024 * 1024;

bool HasPrefix(ByteView blob);
// True when the blob is one of ours.
bool IsOurs(ByteView blob);
ImageBuffer Pack(ByteView data);
// False, with a reason, for a blob that is not ours or is damaged.
bool Unpack(ByteView blob, ImageBuffer& data, CString* error = nullptr);
} // namespace picturecodec

namespace picturecodec
{
// A cheap fingerprint of stored bytes (their length and CRC-32), to tell
// whether a decoded picture still belongs to them.
struct Fingerprint
{
    std::size_t size = 0;
    unsigned long crc = 0;
    bool operator==(const Fingerprint&) const = default;
};
Fingerprint FingerprintOf(ByteView data);
} // namespace picturecodec
