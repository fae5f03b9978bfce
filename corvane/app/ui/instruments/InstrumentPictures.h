#pragma once
// The pictures of the calibration wizard and the instrument dialogs, drawn
// through CDC: the probe-angle dial, the probe-speed gauge, and the small
// scenes that show the inspector what to do or what went wrong (the probe
// in its calibration ring, the probe held level, a probe with its cable
// unplugged, the magnetic probe away from iron).

#include "base/String.h"
#include "gdi/DC.h"

// What the probe-speed gauge shows.
struct CSpeedGaugeValues
{
    int m_nSpeed = 0;      // turns a minute now
    int m_nPeakSpeed = 0;  // the highest of the recording
    int m_nMaxAllowed = 0; // the limit the inspector must stay below
    int m_nProbeType = 1;  // the probe's accelerometer type (1, 2 or 3)
    CString m_strText;     // instrument, firmware and software lines, or empty
};

namespace InstrumentPictures
{
// The limit of the speed gauge: 70 turns a minute on units below serial
// number 1000, else 150 for the fast probes (types 2 and 3) and 100 for
// the others.
int MaxAllowedSpeed(int probeType, int unitSerialNumber);
// Green well below the colour limit, red above it, a ramp between (the
// limit is 150 for types 2 and 3, 70 for the others).
COLORREF SpeedColour(int speed, int probeType);

// A dial with a needle at `degrees` (0 right, counter-clockwise).
void DrawAngleDial(CDC& dc, const CRect& rect, double degrees);
void DrawSpeedGauge(CDC& dc, const CRect& rect, const CSpeedGaugeValues& values);
void DrawProbeInRing(CDC& dc, const CRect& rect);
void DrawProbeThreadedIn(CDC& dc, const CRect& rect);
void DrawProbeLevel(CDC& dc, const CRect& rect);
void DrawProbeUnplugged(CDC& dc, const CRect& rect);
void DrawMagneticProbe(CDC& dc, const CRect& rect);
} // namespace InstrumentPictures
