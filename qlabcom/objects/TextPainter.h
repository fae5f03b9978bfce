#pragma once
// One line of text in one font drawn into a rectangle, for objects that
// show a formatted string (the date/time object) without being text
// objects: the same runs and glyph drawing as the text object.

#include "base/Rect.h"
#include "base/String.h"
#include "objects/FontRecord.h"

class CDC;

namespace textpainter
{
// `alignment` 0 left, 1 centre, 2 right along the line; the line is centred
// across the rectangle. `rotation` in degrees (0, 90, 180, 270), clockwise
// on the label. Answers the text's extent along and across the line.
CSize DrawString(CDC* dc, const FontRecord& font, const CString& text, const RECT& rect,
                 int alignment, int rotation, UINT flags);
// A text in its box: centred along and across the rectangle, with
// `vertical` written top to bottom (the characters upright), and with `fit`
// stretched so that its ink fills the box's length and its line the box's
// thickness (exchanged for vertical writing). `background` is the colour
// the effects fill a face with.
void DrawFitted(CDC* dc, const FontRecord& font, const CString& text, const RECT& rect,
                int rotation, bool vertical, bool fit, UINT flags,
                COLORREF background = RGB(255, 255, 255));
// The extent DrawString would take.
CSize MeasureString(const FontRecord& font, const CString& text);
} // namespace textpainter
