#pragma once
// Resampling a 24-bit picture before it is sent to a printer: bilinear,
// with plain averaging of four pixels where a strong reduction lands on
// whole source pixels.

#include "image/DibBuffer.h"

namespace imagefilter
{
// A w x h 24-bit picture sampling `picture24` at steps of 100 / sx and
// 100 / sy pixels. Empty for a bad picture or size.
ImageBuffer Resample24(ByteView picture24, int w, int h, double sx, double sy);
} // namespace imagefilter
