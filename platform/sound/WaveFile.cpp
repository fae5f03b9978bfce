/*
 * Builds the complete bytes of a mono 16-bit PCM WAV file in memory: a 44-byte header, then the
 * samples, with every field little-endian.
 */
#include "sound/WaveFile.h"

namespace
{

// Low byte first; only the low 16 bits of value are written.
void Put16(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// Only the four characters are written, not the literal's terminating NUL.
void PutTag(std::vector<std::uint8_t>& bytes, const char (&tag)[5])
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(tag[i]));
}

} // namespace

std::vector<std::uint8_t> WaveFile::EncodeMono16(const std::vector<std::int16_t>& samples,
                                                 int samplesPerSecond)
{
    constexpr std::uint32_t kChannels = 1;
    constexpr std::uint32_t kBytesPerSample = 2;
    const auto rate = static_cast<std::uint32_t>(samplesPerSecond);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // Counts the bytes after this field: "WAVE" (4) + fmt chunk (24) + data header (8) + samples;
    // 3 samples give 42, a 50-byte file.
    Put32(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    Put32(bytes, 16);
    Put16(bytes, 1); // PCM
    Put16(bytes, kChannels);
    Put32(bytes, rate);
    Put32(bytes, rate * kChannels * kBytesPerSample);
    Put16(bytes, kChannels * kBytesPerSample);
    Put16(bytes, 8 * kBytesPerSample);
    PutTag(bytes, "data");
    Put32(bytes, dataBytes);
    for (const std::int16_t sample : samples)
        Put16(bytes, static_cast<std::uint16_t>(sample));
    return bytes;
}
