/*
 * Implements the filter object behind IIPQDFilterSettings. One mutex guards its four settings and
 * its dirty flag. The white-balance references start from the profile, and the effect starts from
 * its default. Transform copies the settings under the lock and then runs the effect unlocked.
 * Only the effect id is persisted: 4 bytes little-endian, read by ReadFromStream and written by
 * WriteToStream.
 */
#include "crqdfilter/EZrgb24.h"

#include "registry/Profile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace
{
// The effect id as an int32 takes exactly 4 bytes.
constexpr std::size_t kStreamSize = 4;
// The stored text is read up to 60 characters.
constexpr DWORD kProfileTextSize = 60;

// A reference as stored: the text (the default's when there is none) taken
// as atoi takes it, so an empty or non-numeric value is 0. Digits beyond an
// int's range give its limit rather than undefined behaviour.
int ReadReference(const char* key, int defaultValue)
{
    // The default becomes text so that, when the key is absent, the fallback parses back to the
    // same number.
    const std::string fallback = std::to_string(defaultValue);
    char text[kProfileTextSize] = {};
    GetProfileString(kProfileSection, key, fallback.c_str(), text, kProfileTextSize);
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}
} // namespace

CEZrgb24::CEZrgb24()
{
    // The effect is not read from the profile. Only the three references are.
    m_settings.effect = kDefaultEffect;
    m_settings.red = ReadReference(kProfileRed, kDefaultRedReference);
    m_settings.green = ReadReference(kProfileGreen, kDefaultGreenReference);
    m_settings.blue = ReadReference(kProfileBlue, kDefaultBlueReference);
}

HRESULT CEZrgb24::GetFilterSettings(int* effect, int* red, int* green, int* blue)
{
    // The pointers are checked before locking, so a null pointer leaves every output unwritten.
    if (effect == nullptr || red == nullptr || green == nullptr || blue == nullptr)
        return E_POINTER;
    std::lock_guard<std::mutex> guard(m_lock);
    *effect = m_settings.effect;
    *red = m_settings.red;
    *green = m_settings.green;
    *blue = m_settings.blue;
    return S_OK;
}

HRESULT CEZrgb24::SetFilterSettings(int effect, int red, int green, int blue)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // All four values are replaced in one step under the lock, so a frame never sees a mix of old
    // and new settings.
    m_settings = EffectSettings{effect, red, green, blue};
    m_dirty = true;
    return S_OK;
}

EffectSettings CEZrgb24::GetSettings() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_settings;
}

void CEZrgb24::Transform(const VideoFrameView& frame) const
{
    // GetSettings releases the lock before the effect runs, so SetFilterSettings from another
    // thread waits only for the copy, not for a whole frame.
    ApplyEffect(GetSettings(), frame);
}

HRESULT CEZrgb24::ReadFromStream(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < kStreamSize)
        return E_FAIL;
    // Little-endian assembly, e.g. bytes F2 03 00 00 give 0x3F2 = 1010.
    const std::uint32_t bits =
        static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
        (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    std::lock_guard<std::mutex> guard(m_lock);
    // Only the effect is restored; the references keep their profile values, and the dirty flag is
    // left unchanged.
    m_settings.effect = static_cast<std::int32_t>(bits);
    return S_OK;
}

std::vector<std::uint8_t> CEZrgb24::WriteToStream()
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto bits = static_cast<std::uint32_t>(m_settings.effect);
    // Writing clears the flag that SetFilterSettings sets.
    m_dirty = false;
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

bool CEZrgb24::IsDirty() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_dirty;
}
