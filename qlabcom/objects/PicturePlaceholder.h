#pragma once
// What a picture object draws when it has no picture, or one that cannot
// be shown here: the face fonts and metafile player are not part of this
// system, and pictures packed by the Windows program cannot be unpacked.
// A light box with a cross, so the printed label shows where it belongs.

#include "gdi/GdiTypes.h"

class CDC;

// `cut`, when given, limits the drawing (label units): a picture in a
// table cell shows no placeholder beyond its table.
void DrawPicturePlaceholder(CDC* dc, const RECT& rect, const RECT* cut = nullptr);
