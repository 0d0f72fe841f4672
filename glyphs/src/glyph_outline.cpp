/*
 * Turns a FreeType outline into closed contours of straight edges. FT_Outline_Decompose runs the
 * callbacks in outline order, and they share one Walk through the user pointer, whose pen is where
 * the next curve starts. MoveTo finishes the contour before it, so the last one is finished after
 * the walk. Scaling comes at the end, which leaves `deviation` in the outline's own units.
 */
#include "glyphs/glyph_outline.h"

#include "glyph_flatten.h"

namespace glyphs {
namespace {

struct Walk {
    double deviation;
    std::vector<Contour> contours;
    Point pen;
};

Point ToPoint(const FT_Vector* v) { return {double(v->x), double(v->y)}; }

// The edge back to the start is implied, so closing points equal to it are dropped; a contour then
// left with under three points encloses nothing and is removed, as A B A, which shrinks to A B.
void Finish(Walk& walk) {
    if (walk.contours.empty()) return;
    Contour& c = walk.contours.back();
    while (c.size() > 1 && c.back() == c.front()) c.pop_back();
    if (c.size() < 3) walk.contours.pop_back();
}

// Consecutive equal points make zero-length edges: no side wall, no normal.
void Add(Contour& c, Point p) {
    if (c.empty() || !(c.back() == p)) c.push_back(p);
}

int MoveTo(const FT_Vector* to, void* user) {
    auto& walk = *static_cast<Walk*>(user);
    Finish(walk);
    walk.pen = ToPoint(to);
    walk.contours.push_back({walk.pen});
    // Zero tells FreeType to go on; any other value would end the walk as an error.
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    auto& walk = *static_cast<Walk*>(user);
    walk.pen = ToPoint(to);
    Add(walk.contours.back(), walk.pen);
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto& walk = *static_cast<Walk*>(user);
    Contour piece;
    FlattenQuadratic(walk.pen, ToPoint(control), ToPoint(to), walk.deviation, piece);
    for (Point p : piece) Add(walk.contours.back(), p);
    walk.pen = ToPoint(to);
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    auto& walk = *static_cast<Walk*>(user);
    Contour piece;
    FlattenCubic(walk.pen, ToPoint(control1), ToPoint(control2), ToPoint(to), walk.deviation,
                 piece);
    for (Point p : piece) Add(walk.contours.back(), p);
    walk.pen = ToPoint(to);
    return 0;
}

}  // namespace

std::vector<Contour> OutlineContours(const FT_Outline& outline, double deviation, double scale) {
    Walk walk{deviation, {}, {}};
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    funcs.shift = 0;
    funcs.delta = 0;
    FT_Outline copy = outline;  // Decompose takes a non-const pointer but only reads
    // A failure discards the contours built so far as well.
    if (FT_Outline_Decompose(&copy, &funcs, &walk) != 0) return {};
    Finish(walk);
    for (Contour& c : walk.contours)
        for (Point& p : c) p = {p.x * scale, p.y * scale};
    return walk.contours;
}

}  // namespace glyphs
