#pragma once
// A picture held in memory drawn into a rectangle of a device context: a
// plain bitmap stretched from any part of it, a metafile played at the
// rectangle's device size over what lies beneath.

#include "image/DibBuffer.h"

#include "gdi/GdiTypes.h"

class CDC;
class CRgn;

namespace picturedraw
{
// Stretches the part `from` (pixels from the top left) of a plain bitmap
// picture into `to` (logical units) with the raster operation. The rows
// drawn; 0 when nothing was.
int StretchPlain(CDC* dc, const RECT& to, ByteView picture, const RECT& from, DWORD rop);
// Plays a metafile into `rect`: what it covers goes over the background,
// which stays where it draws nothing. `clip` (device units), when given,
// limits it. False when the metafile cannot be played there.
bool PlayMetafile(CDC* dc, const RECT& rect, ByteView metafile, CRgn* clip = nullptr);
// A whole picture of any kind into `rect`, smoothed when a bitmap is
// scaled. False when it cannot be shown.
bool DrawPicture(CDC* dc, const RECT& rect, ByteView picture);
} // namespace picturedraw
