#pragma once
// The display scale of a trace, zoom and baseline, comes from the data file
// as well, where any value may stand. Every drawing of a trace (the graph
// view's painters, the 3D spiral, the calibration label's picture) takes it
// through here: a value that is no number or far out of range draws as if
// it were in range, and a height made from it always fits the drawing's
// integer arithmetic.

namespace DisplayScale
{
constexpr double kLimit = 1e6;

// The zoom held within ±kLimit; 1 for one that is no number.
double Zoom(double zoom);
// The baseline held within ±kLimit; 0 for one that is no number.
double Baseline(double baseline);
// trunc(signal), held within ±1e9; 0 for no number.
int Height(double signal);
} // namespace DisplayScale
