/*
 * Replaces quadratic and cubic curves with straight pieces that stay within a given deviation,
 * choosing the number of pieces from how sharply the curve bends. The flattening functions append
 * every point except the start, so the caller must already have p0 in the contour, and curves
 * joined end to end do not repeat their shared point.
 */
#include "glyph_flatten.h"

#include <algorithm>
#include <cmath>

namespace glyphs {
namespace {

double SecondDifference(Point a, Point b, Point c) {
    return std::hypot(a.x - 2.0 * b.x + c.x, a.y - 2.0 * b.y + c.y);
}

// Pieces n such that (1/n)^2 / 8 * maxSecondDerivative <= deviation.
int PiecesFor(double maxSecondDerivative, double deviation) {
    // Written as negated comparisons so that NaN also ends up here.
    if (!(deviation > 0.0) || !(maxSecondDerivative > 0.0)) return 1;  // straight, or no bound
    // With a second derivative of 8 and a deviation of 0.25, n = sqrt(8 / 2) = 2.
    const double n = std::ceil(std::sqrt(maxSecondDerivative / (8.0 * deviation)));
    // Caps the count before the cast to int, which would be undefined for a huge value; NaN takes
    // the cap too.
    if (!(n < kMaxCurvePieces)) return kMaxCurvePieces;
    return std::max(1, static_cast<int>(n));
}

}  // namespace

int QuadraticPieces(Point p0, Point p1, Point p2, double deviation) {
    return PiecesFor(2.0 * SecondDifference(p0, p1, p2), deviation);
}

int CubicPieces(Point p0, Point p1, Point p2, Point p3, double deviation) {
    // A cubic's second derivative runs linearly between 6 times these two differences, so its
    // largest size is at one end.
    const double d = std::max(SecondDifference(p0, p1, p2), SecondDifference(p1, p2, p3));
    return PiecesFor(6.0 * d, deviation);
}

Point QuadraticAt(Point p0, Point p1, Point p2, double t) {
    const double u = 1.0 - t;
    return {u * u * p0.x + 2.0 * u * t * p1.x + t * t * p2.x,
            u * u * p0.y + 2.0 * u * t * p1.y + t * t * p2.y};
}

Point CubicAt(Point p0, Point p1, Point p2, Point p3, double t) {
    const double u = 1.0 - t;
    const double a = u * u * u, b = 3.0 * u * u * t, c = 3.0 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

void FlattenQuadratic(Point p0, Point p1, Point p2, double deviation, Contour& out) {
    const int n = QuadraticPieces(p0, p1, p2, deviation);
    for (int i = 1; i < n; ++i) out.push_back(QuadraticAt(p0, p1, p2, double(i) / n));
    // The end point is appended as given, not computed at t = 1, so it carries no rounding.
    out.push_back(p2);
}

void FlattenCubic(Point p0, Point p1, Point p2, Point p3, double deviation, Contour& out) {
    const int n = CubicPieces(p0, p1, p2, p3, deviation);
    for (int i = 1; i < n; ++i) out.push_back(CubicAt(p0, p1, p2, p3, double(i) / n));
    out.push_back(p3);
}

double DistanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = 0.0;
    // Clamping t measures to the nearer end when p projects beyond the segment; a segment of no
    // length leaves t at 0 and measures to a.
    if (len2 > 0.0) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace glyphs
