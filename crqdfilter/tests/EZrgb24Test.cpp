/*
 * Tests CEZrgb24 on its own. The checks cover the defaults and the profile-read white-balance
 * references at construction, and the settings interface's rules for null and unchecked values.
 * They also cover in-place transforms of a frame view, consistency of the four values under a
 * concurrent writer, and the four-byte little-endian effect id of the stream form. Tests that
 * depend on stored references first use ScopedConfigFolder to point XDG_CONFIG_HOME at a fresh
 * temporary folder.
 */
#include "crqdfilter/EZrgb24.h"

#include "registry/Profile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace
{

// Points the configuration folder (and so win.ini) at an empty folder of the
// test's own for its lifetime.
class ScopedConfigFolder
{
public:
    // Whether the variable was set at all is remembered, so the destructor can either restore it
    // or unset it.
    ScopedConfigFolder()
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_hadOld = old != nullptr;
        if (m_hadOld)
            m_old = old;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crqdfilter-config-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place and creates the folder, which is why pattern is a
        // modifiable string.
        m_folder = mkdtemp(pattern.data());
        setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
    }
    ~ScopedConfigFolder()
    {
        if (m_hadOld)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // Removal errors are ignored so the destructor does not throw.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
    std::string m_old;
    bool m_hadOld = false;
};

} // namespace

TEST(EZrgb24Test, StartsWithRedAndTheDefaultReferences)
{
    // An empty folder holds no stored references, so the filter falls back to 255, 255, 300.
    ScopedConfigFolder emptyProfile;
    CEZrgb24 filter;
    int effect = 0, red = 0, green = 0, blue = 0;
    ASSERT_EQ(filter.GetFilterSettings(&effect, &red, &green, &blue), S_OK);
    EXPECT_EQ(effect, IDC_RED);
    EXPECT_EQ(red, 255);
    EXPECT_EQ(green, 255);
    EXPECT_EQ(blue, 300);
    EXPECT_FALSE(filter.IsDirty());
}

TEST(EZrgb24Test, ReferencesComeFromTheProfile)
{
    ScopedConfigFolder profile;
    // The values are written before the filter is built, because the references are read at
    // construction.
    ASSERT_TRUE(WriteProfileString("CRQDFilter", "WBRed", "240"));
    ASSERT_TRUE(WriteProfileString("CRQDFilter", "WBBlue", "not a number"));
    CEZrgb24 filter;
    const EffectSettings s = filter.GetSettings();
    EXPECT_EQ(s.effect, IDC_RED);
    EXPECT_EQ(s.red, 240);
    EXPECT_EQ(s.green, 255); // missing: the default
    EXPECT_EQ(s.blue, 0);    // no number: 0, which switches white balance off

    // A stored value is taken as atoi takes it: an empty one is 0, not the
    // default, and digits are read up to the first other character.
    ASSERT_TRUE(WriteProfileString("CRQDFilter", "WBRed", ""));
    ASSERT_TRUE(WriteProfileString("CRQDFilter", "WBGreen", " 200x"));
    ASSERT_TRUE(WriteProfileString("CRQDFilter", "WBBlue", "99999999999999"));
    // A second filter reads the profile again; the first one keeps what it read.
    CEZrgb24 again;
    const EffectSettings t = again.GetSettings();
    EXPECT_EQ(t.red, 0);
    EXPECT_EQ(t.green, 200);
    EXPECT_EQ(t.blue, INT_MAX);
}

TEST(EZrgb24Test, GetWithAnyNullPointerWritesNothing)
{
    CEZrgb24 filter;
    // Each call has exactly one null pointer; the unchanged -7 values show that nothing is written
    // before the check fails.
    int a = -7, b = -7, c = -7;
    EXPECT_EQ(filter.GetFilterSettings(nullptr, &a, &b, &c), E_POINTER);
    EXPECT_EQ(filter.GetFilterSettings(&a, nullptr, &b, &c), E_POINTER);
    EXPECT_EQ(filter.GetFilterSettings(&a, &b, nullptr, &c), E_POINTER);
    EXPECT_EQ(filter.GetFilterSettings(&a, &b, &c, nullptr), E_POINTER);
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, -7);
    EXPECT_EQ(c, -7);
}

TEST(EZrgb24Test, SetStoresValuesUncheckedAndMarksDirty)
{
    CEZrgb24 filter;
    IIPQDFilterSettings& settings = filter;
    // None of these is a known effect or a usual reference, yet all are stored as given.
    EXPECT_EQ(settings.SetFilterSettings(4711, -3, 0, 100000), S_OK);
    int effect = 0, red = 0, green = 0, blue = 0;
    ASSERT_EQ(settings.GetFilterSettings(&effect, &red, &green, &blue), S_OK);
    EXPECT_EQ(effect, 4711);
    EXPECT_EQ(red, -3);
    EXPECT_EQ(green, 0);
    EXPECT_EQ(blue, 100000);
    EXPECT_TRUE(filter.IsDirty());
}

TEST(EZrgb24Test, TransformUsesTheSettingsOfThatMoment)
{
    CEZrgb24 filter;
    std::vector<std::uint8_t> pixel = {10, 20, 30};
    // A one-pixel view over pixel's three bytes; Transform changes them in place.
    const VideoFrameView view{pixel.data(), pixel.size(), 1, 1, 3};
    filter.Transform(view); // red
    // Red, the starting effect, zeroes the first two bytes (blue and green in BGR order) and keeps
    // 30.
    EXPECT_EQ(pixel, (std::vector<std::uint8_t>{0, 0, 30}));
    filter.SetFilterSettings(IDC_XOR, 255, 255, 300);
    filter.Transform(view);
    // XOR takes each byte with 255: 0 gives 255 and 30 gives 225. The new effect applies from the
    // next call.
    EXPECT_EQ(pixel, (std::vector<std::uint8_t>{255, 255, 225}));
}

TEST(EZrgb24Test, SettingsStayConsistentUnderConcurrentChanges)
{
    // Each set writes four equal values; a reader must never see a mixture.
    CEZrgb24 filter;
    std::atomic<bool> stop{false};
    std::thread writer(
        [&]
        {
            // The writer cycles i through 0..999 and always passes four equal values.
            for (int i = 0; !stop; i = (i + 1) % 1000)
                filter.SetFilterSettings(i, i, i, i);
        });
    for (int n = 0; n < 20000; ++n)
    {
        const EffectSettings s = filter.GetSettings();
        if (s.effect == IDC_RED)
            continue; // the start value
        ASSERT_TRUE(s.effect == s.red && s.red == s.green && s.green == s.blue);
    }
    // stop is atomic so the writer sees it, and the join ends the thread before filter goes out of
    // scope.
    stop = true;
    writer.join();
}

TEST(EZrgb24Test, StreamHoldsTheEffectIdLittleEndian)
{
    CEZrgb24 filter;
    const std::uint8_t stored[] = {0xF3, 0x03, 0x00, 0x00}; // 1011
    EXPECT_EQ(filter.ReadFromStream(stored, sizeof stored), S_OK);
    EXPECT_EQ(filter.GetSettings().effect, IDC_WHITEBALANCE);
    // The stream holds only the effect; the references keep their defaults, e.g. blue stays 300.
    EXPECT_EQ(filter.GetSettings().blue, 300);

    filter.SetFilterSettings(-2, 1, 2, 3);
    EXPECT_TRUE(filter.IsDirty());
    // As a 32-bit two's-complement value, -2 is 0xFFFFFFFE, written low byte first; the references
    // 1, 2, 3 are not written.
    EXPECT_EQ(filter.WriteToStream(), (std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    // Writing the stream clears the dirty flag.
    EXPECT_FALSE(filter.IsDirty());
}

TEST(EZrgb24Test, ShortStreamChangesNothing)
{
    CEZrgb24 filter;
    const std::uint8_t stored[] = {0xF3, 0x03, 0x00};
    // Three bytes are one short of an effect id, and a null source fails too; in both cases the
    // effect stays at IDC_RED.
    EXPECT_EQ(filter.ReadFromStream(stored, sizeof stored), E_FAIL);
    EXPECT_EQ(filter.ReadFromStream(nullptr, 4), E_FAIL);
    EXPECT_EQ(filter.GetSettings().effect, IDC_RED);
}
