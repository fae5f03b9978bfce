#pragma once
// Pictures of the pit-depth video as wx images: the frame capture's
// 24-bit pictures (blue, green, red) and stored JPEG files.

#include "forms/records/QDMeasurement.h"

#include <wx/image.h>

class CFrameBitmap;

// The picture as an image; an empty picture gives an invalid image.
wxImage FrameToImage(const CFrameBitmap& bitmap);
// A measurement's picture decoded, or an invalid image when it has none
// or its bytes do not decode.
wxImage MeasurementImage(const CQDMeasurement& measurement);
