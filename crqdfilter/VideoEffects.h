#pragma once
// The effects of the pit-depth filter on one 24-bit frame, pixels as byte
// triplets blue, green, red. Rows are `stride` bytes apart (GStreamer pads BGR
// rows to 4 bytes); padding bytes are never touched, and rows that do not fit
// in `size` bytes are left alone, so a short buffer is never overrun.

#include "crqdfilter/FilterIds.h"

#include <cstddef>
#include <cstdint>

struct EffectSettings
{
    int effect = kDefaultEffect;
    int red = kDefaultRedReference;
    int green = kDefaultGreenReference;
    int blue = kDefaultBlueReference;
};

struct VideoFrameView
{
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Applies `settings.effect` in place; unknown effect ids leave the frame as it is.
void ApplyEffect(const EffectSettings& settings, const VideoFrameView& frame);

// How many whole rows of the frame lie inside its buffer (0 for a frame
// without pixels or with rows that would overlap).
int UsableRows(const VideoFrameView& frame);
