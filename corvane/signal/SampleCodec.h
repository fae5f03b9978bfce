#pragma once
// The two lossless coders of the inspection data file. Their streams are part
// of the stored files, so every bit they write is fixed: a stream must read
// back bit for bit, and streams of earlier program versions must still read.
//
// Both coders are pure functions over buffers owned by the caller: nothing is
// allocated and nothing is kept between calls. The decoders take bytes from
// files and never read or write outside the buffers they are given, whatever
// those bytes are.

#include "base/WinTypes.h"

#include <cstddef>
#include <cstdint>

namespace SampleCodec
{

// Sample types of the adaptive coder.
constexpr int SignedByte = 1;
constexpr int UnsignedByte = 2;
constexpr int SignedShort = 3;
constexpr int UnsignedShort = 4;
constexpr int SignedLong = 7;
constexpr int UnsignedLong = 8;

// Codes the little-endian samples of `source` (sourceLength / sample size of
// them; a trailing partial sample is ignored) with the adaptive bit-length
// coder. `destination` must hold sourceLength + 1 bytes; the result never
// exceeds that, and bytes past the result may be written too. Returns the
// number of bytes of the stream, 0 for an unsupported type or when the source
// holds no whole sample.
UINT EncodeSamples(const BYTE* source, BYTE* destination, UINT sourceLength, int type);

// Decodes destinationLength / sample size samples from the stream into
// `destination`. An unsupported type or a count of 0 leaves the destination
// untouched. Bits missing at the end of the stream read as 0.
//
// Returns false when the type is unsupported or the stream is damaged: its
// codes run past the end of the source, or it holds a start parameter or a
// code that no encoder writes. The destination is filled all the same (with
// what the damaged stream says), so a caller that only needs the samples can
// ignore the result.
bool DecodeSamples(const BYTE* source, BYTE* destination, UINT sourceLength, UINT destinationLength,
                   int type);

// The trace's coded block: `count` samples coded as the differences of
// consecutive ones (the first taken from 0) in 32-bit two's complement, as
// signed 32-bit samples. The bytes are those EncodeSamples writes for those
// differences; `destination` must hold count * 4 + 1 bytes, and bytes past the
// stream may be written too. Returns the number of bytes of the stream (0 for
// no samples).
UINT EncodeDifferences(const std::int32_t* samples, std::size_t count, BYTE* destination);

// Decodes such a block into `count` samples (the running sum of the
// differences). False as DecodeSamples is; the samples are written all the
// same.
bool DecodeDifferences(const BYTE* source, UINT sourceLength, std::int32_t* samples,
                       std::size_t count);

// Whether the block decodes, undamaged, to exactly these samples. Reads the
// stream once and writes nothing.
bool MatchesDifferences(const BYTE* source, UINT sourceLength, const std::int32_t* samples,
                        std::size_t count);

// Compresses `source` with the byte run-length coder. `destination` must hold
// (sourceLength * 257) / 256 + 1 bytes, which is the most any input needs.
// Returns the number of bytes written (0 for an empty source).
UINT EncodeRuns(const BYTE* source, BYTE* destination, UINT sourceLength);

// Expands a run-length stream into `destination`, writing no more than
// destinationCapacity bytes; a token cut off by the end of the source produces
// nothing. Returns the number of bytes written.
UINT DecodeRuns(const BYTE* source, BYTE* destination, UINT sourceLength, UINT destinationCapacity);

} // namespace SampleCodec
