#pragma once
// The pit-depth video filter's own object, without GStreamer: its four
// settings behind a lock, the transform of one frame, and the persistence of
// the effect id. The "crqdfilter" element holds one and hands its settings
// interface to the main program.

#include "crqdfilter/IIPQDFilterSettings.h"
#include "crqdfilter/VideoEffects.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CEZrgb24 : public IIPQDFilterSettings
{
public:
    // Starts with the red effect and the white-balance references of the
    // profile ("CRQDFilter": "WBRed", "WBGreen", "WBBlue"; 255, 255, 300).
    CEZrgb24();
    virtual ~CEZrgb24() = default;
    CEZrgb24(const CEZrgb24&) = delete;
    CEZrgb24& operator=(const CEZrgb24&) = delete;

    HRESULT GetFilterSettings(int* effect, int* red, int* green, int* blue) override;
    HRESULT SetFilterSettings(int effect, int red, int green, int blue) override;

    // The four settings as one consistent set.
    EffectSettings GetSettings() const;

    // Applies the effect of this moment to the frame, in place; a change made
    // meanwhile takes effect with the next frame.
    void Transform(const VideoFrameView& frame) const;

    // The persistent state is the effect id, 4 bytes little-endian. Reading
    // fails with E_FAIL, changing nothing, when fewer bytes are there.
    HRESULT ReadFromStream(const std::uint8_t* data, std::size_t size);
    std::vector<std::uint8_t> WriteToStream();
    bool IsDirty() const;

private:
    mutable std::mutex m_lock;
    EffectSettings m_settings;
    bool m_dirty = false;
};
