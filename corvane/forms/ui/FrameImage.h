#pragma once
// Pictures of the pit-depth video as wx images: the frame capture's
// 24-bit pictures (blue, green, red) and stored JPEG files, and what stands
// in place of a stored picture that cannot be shown.

#include "forms/records/QDMeasurement.h"

#include <wx/bitmap.h>
#include <wx/image.h>

class CFrameBitmap;

// The picture as an image; an empty picture gives an invalid image.
wxImage FrameToImage(const CFrameBitmap& bitmap);
// A measurement's picture decoded, or an invalid image when it has none or
// its bytes do not decode, with the reason in `why` when asked for (the
// JPEG library by name when it is missing).
wxImage MeasurementImage(const CQDMeasurement& measurement, CString* why = nullptr);
// A plain grey picture with the text on it, in place of a picture that
// cannot be shown: never a black one that could pass for a real picture.
wxBitmap PlaceholderPicture(int width, int height, const CString& text);
