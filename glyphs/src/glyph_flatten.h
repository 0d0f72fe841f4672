// Flattening of the Bezier curves of glyph outlines into chords.
//
// A curve is cut at equal parameter steps, as few as keep every point of the
// curve within `deviation` of the chord of its piece. For a piece of
// parameter length h the distance of the curve from its chord is at most
// h^2 / 8 times the largest second derivative, which for a quadratic curve is
// the constant 2 |p0 - 2 p1 + p2| and for a cubic one the larger of
// 6 |p0 - 2 p1 + p2| and 6 |p1 - 2 p2 + p3|; the step count follows.
#pragma once

#include "glyphs/glyph_geometry.h"

namespace glyphs {

// More pieces than this per curve are not made, whatever the deviation:
// beyond it the chords are far finer than any font's own grid.
inline constexpr int kMaxCurvePieces = 1024;

// Number of chords that keep the curve within `deviation` (> 0) of them.
int QuadraticPieces(Point p0, Point p1, Point p2, double deviation);
int CubicPieces(Point p0, Point p1, Point p2, Point p3, double deviation);

// Append the chord end points of the curve, without its start p0 (which the
// contour already holds) and with its end point last.
void FlattenQuadratic(Point p0, Point p1, Point p2, double deviation, Contour& out);
void FlattenCubic(Point p0, Point p1, Point p2, Point p3, double deviation, Contour& out);

// Points of the curves at parameter t.
Point QuadraticAt(Point p0, Point p1, Point p2, double t);
Point CubicAt(Point p0, Point p1, Point p2, Point p3, double t);

// Distance of `p` from the segment a-b.
double DistanceToSegment(Point p, Point a, Point b);

}  // namespace glyphs
