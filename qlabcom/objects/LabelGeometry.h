#pragma once
// Rectangle and point helpers of the label area and the label objects:
// mapping between frames, scaling, fitting to proportions, centring,
// squaring, quarter turns and normalised unions. Lengths are label units.

#include "base/Rect.h"

namespace LabelGeometry
{
// Maps `rect`, given within `source`, into `target`, axis by axis
// (multiply, then divide, rounded). Along an axis where the source has no
// extent both edges go to the target's centre; a source empty in both axes
// maps to the target itself.
void MapRectBetweenFrames(const CRect& target, const CRect& source, CRect& rect);
// The rectangle at origin with size, scaled per axis by multiplier over
// divisor; its size is the scaled far edge less the scaled position.
CRect ScaleRect(const CPoint& origin, const CSize& size, const CSize& multipliers,
                const CSize& divisors);
// The rectangle with the proportions of `proportions` that fits inside
// `rect` (cover false) or covers it (cover true), anchored at `rect`'s
// first corner and running the way its edges run.
CRect FitAspectRect(const CRect& rect, const CSize& proportions, bool cover);
// Moves `rect` so that its centre (integer halves) lies on the frame's.
void CenterRectOn(const CRect& frame, CRect& rect);
// Shrinks `rect` to the centred square of its shorter side, keeping the
// direction of its edges.
void MakeSquareRect(CRect& rect);
// Turns `points` about the centre of `rect` by 90 (-270), 180 (-180) or
// 270 (-90) degrees, counter-clockwise as seen with y growing downwards;
// results are truncated towards zero. Other angles change nothing.
void RotatePoints(const CRect& rect, POINT* points, int count, int degrees);
// The union of the two rectangles once normalised; an all-zero first
// rectangle gives the second.
CRect UnionRectNormalized(const CRect& a, const CRect& b);
} // namespace LabelGeometry
