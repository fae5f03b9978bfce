#pragma once
// WAV files (RIFF, uncompressed PCM) of 16-bit samples on one channel, for
// the sounds the program makes itself.

#include <cstdint>
#include <vector>

namespace WaveFile
{
// The whole file: the RIFF header, the "fmt " chunk and the samples in a
// "data" chunk, little-endian.
std::vector<std::uint8_t> EncodeMono16(const std::vector<std::int16_t>& samples,
                                       int samplesPerSecond);
} // namespace WaveFile
