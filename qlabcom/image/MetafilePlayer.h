#pragma once
// Metafiles played into pixels: a placeable Windows metafile through
// libwmf, an enhanced metafile through libemf2svg, each as drawing
// instructions that librsvg then draws at the size asked for. Only the
// metafile's own bytes (as its header counts them) are read.

#include "image/DibBuffer.h"

#include <cstdint>
#include <vector>

namespace metafileplayer
{
// The largest side a metafile is drawn at; a larger target gets a
// stretched copy.
constexpr int kMaxSide = 4096;

// The metafile drawn into a width x height picture, as premultiplied
// 0xAARRGGBB pixels, top row first; transparent where it draws nothing.
// False, with a reason, for a metafile that cannot be played.
bool Play(ByteView metafile, int width, int height, std::vector<std::uint32_t>& pixels,
          CString* error = nullptr);
} // namespace metafileplayer
