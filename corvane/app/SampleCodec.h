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
// exceeds that. Returns the number of bytes written, 0 for an unsupported type
// or when the source holds no whole sample.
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

// Compresses `source` with the byte run-length coder. `destination` must hold
// (sourceLength * 257) / 256 + 1 bytes, which is the most any input needs.
// Returns the number of bytes written (0 for an empty source).
UINT EncodeRuns(const BYTE* source, BYTE* destination, UINT sourceLength);

// Expands a run-length stream into `destination`, writing no more than
// destinationCapacity bytes; a token cut off by the end of the source produces
// nothing. Returns the number of bytes written.
UINT DecodeRuns(const BYTE* source, BYTE* destination, UINT sourceLength, UINT destinationCapacity);

} // namespace SampleCodec
