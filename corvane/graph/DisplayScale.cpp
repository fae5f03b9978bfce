/*
 * A zoom that is not finite becomes 1 and such a baseline 0; Height turns only NaN into 0, so an
 * infinite signal is held at ±1e9.
 */
#include "graph/DisplayScale.h"

#include <algorithm>
#include <cmath>

namespace DisplayScale
{
double Zoom(double zoom)
{
    return std::isfinite(zoom) ? std::clamp(zoom, -kLimit, kLimit) : 1.0;
}

double Baseline(double baseline)
{
    return std::isfinite(baseline) ? std::clamp(baseline, -kLimit, kLimit) : 0.0;
}

int Height(double signal)
{
    return std::isnan(signal) ? 0 : static_cast<int>(std::clamp(signal, -1e9, 1e9));
}
} // namespace DisplayScale
