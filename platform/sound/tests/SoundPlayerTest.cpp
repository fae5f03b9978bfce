#include "sound/SoundPlayer.h"
#include "sound/WaveFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

// A file of the test's own in the temporary folder, removed afterwards.
class TempFile
{
public:
    explicit TempFile(const std::vector<std::uint8_t>& bytes)
    {
        char name[] = "/tmp/corvane-sound-XXXXXX";
        const int descriptor = ::mkstemp(name);
        EXPECT_GE(descriptor, 0);
        if (descriptor >= 0)
            ::close(descriptor);
        m_path = name;
        std::ofstream(m_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// A tenth of a second of a 440 Hz tone.
std::vector<std::uint8_t> Tone()
{
    constexpr int kRate = 8000;
    std::vector<std::int16_t> samples(kRate / 10);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / kRate));
    return WaveFile::EncodeMono16(samples, kRate);
}

enum class Outcome
{
    Ended,        // played to its end
    NotPlayed,    // over at once, nothing played
    CallerWaited, // the player held the caller until the sound was over
    NeverOver     // no end was reported
};

// Plays and waits for the end. The player's thread calls back only once
// the caller has gone on: a player that waited for its sound would never
// see the gate open and report so.
Outcome PlayAndWait(const std::string& path, const std::string& sink)
{
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    auto result = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> outcome = result->get_future();
    SoundPlayer::PlayAsync(
        path,
        [opened, result](bool ended)
        {
            if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
                result->set_value(Outcome::CallerWaited);
            else
                result->set_value(ended ? Outcome::Ended : Outcome::NotPlayed);
        },
        sink);
    gate.set_value();
    if (outcome.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
        return Outcome::NeverOver;
    return outcome.get();
}

} // namespace

TEST(WaveFile, HeaderNamesThePcmSamples)
{
    const std::vector<std::uint8_t> bytes = WaveFile::EncodeMono16({1, -2, 3}, 22050);
    ASSERT_EQ(bytes.size(), 44u + 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(bytes[4], 36 + 6);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(bytes[22], 1);                      // one channel
    EXPECT_EQ(bytes[24] | bytes[25] << 8, 22050); // samples a second
    EXPECT_EQ(bytes[34], 16);                     // bits a sample
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(bytes[40], 6);
    // -2, little-endian two's complement.
    EXPECT_EQ(bytes[46], 0xFE);
    EXPECT_EQ(bytes[47], 0xFF);
}

TEST(SoundPlayer, PlaysAFileToItsEndWithoutTheCallerWaiting)
{
    const TempFile tone(Tone());
    EXPECT_EQ(PlayAndWait(tone.Path(), "fakesink"), Outcome::Ended);
}

// What cannot be played is over at once, quietly.
TEST(SoundPlayer, AMissingOrDamagedFileOrAnUnknownSinkPlaysNothing)
{
    const TempFile damaged({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'J', 'U', 'N', 'K'});
    const TempFile tone(Tone());
    struct Case
    {
        std::string path;
        std::string sink;
    };
    for (const Case& c :
         {Case{"/nonexistent/folder/sound.wav", "fakesink"}, Case{damaged.Path(), "fakesink"},
          Case{tone.Path(), "no-such-sink-element"}})
    {
        SCOPED_TRACE(c.path + " " + c.sink);
        EXPECT_EQ(PlayAndWait(c.path, c.sink), Outcome::NotPlayed);
    }
}

// The machine's own output, whatever it has (the tests run without a sound
// device): the call comes back and the sound is over, played or not.
TEST(SoundPlayer, TheAutomaticOutputNeverHoldsTheCaller)
{
    const TempFile tone(Tone());
    const Outcome outcome = PlayAndWait(tone.Path(), {});
    EXPECT_TRUE(outcome == Outcome::Ended || outcome == Outcome::NotPlayed);
}
