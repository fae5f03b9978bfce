// Makes the sound of the saved confirmation: a short rising chime of two
// notes, written as a WAV file (the share folder's "InspectionSaved.wav").
//
// Usage: corvane_make_saved_sound <file>

#include "sound/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

namespace
{

constexpr int kRate = 22050;

// One note: a quick rise, then a decay, with a little of the octave above.
void AddNote(std::vector<double>& sound, double startSeconds, double seconds, double frequency)
{
    const auto first = static_cast<std::size_t>(startSeconds * kRate);
    const auto count = static_cast<std::size_t>(seconds * kRate);
    if (sound.size() < first + count)
        sound.resize(first + count, 0.0);
    constexpr double kRiseSeconds = 0.004;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double envelope = std::min(1.0, t / kRiseSeconds) * std::exp(-t * 14.0) *
                                std::min(1.0, (seconds - t) / kRiseSeconds);
        const double phase = 2.0 * std::numbers::pi * frequency * t;
        sound[first + i] += envelope * (std::sin(phase) + 0.25 * std::sin(2.0 * phase));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    std::vector<double> sound;
    AddNote(sound, 0.0, 0.16, 880.0);   // A5
    AddNote(sound, 0.09, 0.30, 1318.5); // E6
    std::vector<std::int16_t> samples(sound.size());
    for (std::size_t i = 0; i < sound.size(); ++i)
        samples[i] = static_cast<std::int16_t>(std::clamp(sound[i] * 0.3, -1.0, 1.0) * 32767.0);
    const std::vector<std::uint8_t> bytes = WaveFile::EncodeMono16(samples, kRate);
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file)
    {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
