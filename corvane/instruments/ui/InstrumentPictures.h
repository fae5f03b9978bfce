#pragma once
// The pictures of the calibration wizard and the instrument dialogs, drawn
// through CDC: the probe-angle dial and the small scenes that show the
// inspector what to do or what went wrong (the probe in its calibration
// ring, the probe held level, a probe with its cable unplugged, the
// magnetic probe away from iron). The probe-speed gauge is the instrument
// pane's own drawing.

#include "gdi/DC.h"

namespace InstrumentPictures
{
// A dial with a needle at `degrees` (0 right, counter-clockwise).
void DrawAngleDial(CDC& dc, const CRect& rect, double degrees);
void DrawProbeInRing(CDC& dc, const CRect& rect);
void DrawProbeThreadedIn(CDC& dc, const CRect& rect);
void DrawProbeLevel(CDC& dc, const CRect& rect);
void DrawProbeUnplugged(CDC& dc, const CRect& rect);
void DrawMagneticProbe(CDC& dc, const CRect& rect);
} // namespace InstrumentPictures
