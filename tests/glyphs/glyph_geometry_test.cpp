// Glyph geometry without a GL context: em mapping, flattening bound,
// tessellation with holes and overlaps, extrusion normals.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>

#include "glyph_complexity.h"
#include "glyph_flatten.h"
#include "glyphs/font_faces.h"
#include "glyphs/font_lookup.h"
#include "glyphs/glyph_extrusion.h"
#include "glyphs/glyph_outline.h"
#include "glyphs/glyph_outline_batch.h"
#include "glyphs/glyph_outline_builder.h"
#include "glyphs/glyph_tessellator.h"

using namespace winapi;

using namespace glyphs;
namespace fonts = glyphs;

namespace {

LOGFONTA Describe(const char* name, LONG weight, bool italic = false) {
    LOGFONTA font{};
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", name);
    font.lfWeight = weight;
    font.lfItalic = italic ? 1 : 0;
    return font;
}

// A face opened apart from the binding's cache, to compare against.
struct OwnFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    explicit OwnFace(const fonts::FontChoice& choice) {
        FT_Init_FreeType(&library);
        if (FT_New_Face(library, choice.file.c_str(), choice.index, &face) != 0) face = nullptr;
    }
    ~OwnFace() {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

// Winding number of the contours around p (non-zero: inside the glyph).
int Winding(const std::vector<Contour>& contours, Point p) {
    int w = 0;
    for (const Contour& c : contours)
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Point a = c[i], b = c[(i + 1) % c.size()];
            const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            if (a.y <= p.y && b.y > p.y && side > 0) ++w;
            if (a.y > p.y && b.y <= p.y && side < 0) --w;
        }
    return w;
}

bool InsideTriangles(const FaceMesh& face, Point p) {
    for (const auto& t : TriangleIndices(face.primitives)) {
        const Point a = face.points[t[0]], b = face.points[t[1]], c = face.points[t[2]];
        if (Cross(a, b, p) > 0 && Cross(b, c, p) > 0 && Cross(c, a, p) > 0) return true;
    }
    return false;
}

// Every triangle of the face counter-clockwise (or degenerate, drawing nothing).
void ExpectCounterClockwise(const FaceMesh& face, const char* what) {
    for (const auto& t : TriangleIndices(face.primitives))
        EXPECT_GE(Cross(face.points[t[0]], face.points[t[1]], face.points[t[2]]), 0.0) << what;
}

// The back face of the face's solid (extruded by 1), as plane triangles.
FaceMesh BackFace(const FaceMesh& face) {
    FaceMesh back;
    for (const MeshVertex& v : BuildGlyphMesh(face, {}, 1.0).vertices)
        if (v.z == -1.0f) back.points.push_back({v.x, v.y});
    back.primitives.push_back({PrimitiveKind::Triangles, 0, std::uint32_t(back.points.size())});
    return back;
}

class GlyphGeometry : public ::testing::Test {
protected:
    // Liberation Sans Bold where installed; whatever fontconfig gives otherwise.
    void SetUp() override {
        auto lock = fonts::FontLock();
        choice_ = fonts::LookupFont(Describe("Arial", FW_BOLD));
        ASSERT_FALSE(choice_.file.empty()) << "no scalable font installed";
        face_ = fonts::OpenFace(choice_.file, choice_.index);
        ASSERT_NE(face_, nullptr);
    }

    OutlineGlyph Build(char c, double deviation, double extrusion = 0.0, bool polygons = true) {
        auto lock = fonts::FontLock();
        OutlineGlyph glyph;
        const FT_UInt index = FT_Get_Char_Index(face_, FT_ULong(c));
        EXPECT_NE(index, 0u) << c;
        EXPECT_TRUE(BuildOutlineGlyph(face_, index, deviation, extrusion, polygons, {},
                                      tessellator_, &glyph));
        return glyph;
    }

    static std::size_t PointCount(const OutlineGlyph& g) {
        std::size_t n = 0;
        for (const Contour& c : g.contours) n += c.size();
        return n;
    }

    fonts::FontChoice choice_;
    FT_Face face_ = nullptr;
    FaceTessellator tessellator_;
};

}  // namespace

TEST_F(GlyphGeometry, EmSquareMapsToOne) {
    OwnFace own(choice_);
    ASSERT_NE(own.face, nullptr);
    const double em = own.face->units_per_EM;
    for (char c : std::string("AOgj")) {
        ASSERT_EQ(FT_Load_Char(own.face, FT_ULong(c), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
        const FT_Glyph_Metrics& m = own.face->glyph->metrics;
        const OutlineGlyph g = Build(c, 0.0);
        EXPECT_FLOAT_EQ(g.metrics.gmfCellIncX, float(m.horiAdvance / em)) << c;
        EXPECT_FLOAT_EQ(g.metrics.gmfCellIncY, 0.0f);
        EXPECT_FLOAT_EQ(g.metrics.gmfBlackBoxX, float(m.width / em)) << c;
        EXPECT_FLOAT_EQ(g.metrics.gmfBlackBoxY, float(m.height / em)) << c;
        EXPECT_FLOAT_EQ(g.metrics.gmfptGlyphOrigin.x, float(m.horiBearingX / em)) << c;
        EXPECT_FLOAT_EQ(g.metrics.gmfptGlyphOrigin.y, float(m.horiBearingY / em)) << c;
        // The drawn points lie in the black box (one font unit of slack).
        for (const Contour& contour : g.contours)
            for (Point p : contour) {
                const double slack = 1.0 / em;
                EXPECT_GE(p.x, g.metrics.gmfptGlyphOrigin.x - slack);
                EXPECT_LE(p.x, g.metrics.gmfptGlyphOrigin.x + g.metrics.gmfBlackBoxX + slack);
                EXPECT_LE(p.y, g.metrics.gmfptGlyphOrigin.y + slack);
                EXPECT_GE(p.y, g.metrics.gmfptGlyphOrigin.y - g.metrics.gmfBlackBoxY - slack);
            }
    }
}

TEST(GlyphFlattening, EveryCurvePointLiesWithinTheDeviationOfItsChord) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coord(-1000.0, 1000.0);
    auto point = [&] { return Point{coord(random), coord(random)}; };
    for (double deviation : {0.05, 1.0, 10.0}) {
        for (int trial = 0; trial < 40; ++trial) {
            const Point p0 = point(), p1 = point(), p2 = point(), p3 = point();
            const bool cubic = trial % 2 == 1;
            Contour out;
            if (cubic)
                FlattenCubic(p0, p1, p2, p3, deviation, out);
            else
                FlattenQuadratic(p0, p1, p2, deviation, out);
            const int n = int(out.size());
            ASSERT_EQ(n, cubic ? CubicPieces(p0, p1, p2, p3, deviation)
                               : QuadraticPieces(p0, p1, p2, deviation));
            for (int k = 0; k < n; ++k) {
                const Point a = k == 0 ? p0 : out[std::size_t(k - 1)], b = out[std::size_t(k)];
                double worst = 0.0;
                for (int s = 0; s <= 64; ++s) {
                    const double t = (k + s / 64.0) / n;
                    const Point c = cubic ? CubicAt(p0, p1, p2, p3, t) : QuadraticAt(p0, p1, p2, t);
                    worst = std::max(worst, DistanceToSegment(c, a, b));
                }
                EXPECT_LE(worst, deviation * (1 + 1e-9)) << "piece " << k << " of " << n;
            }
            EXPECT_TRUE(out.back() == (cubic ? p3 : p2));
        }
    }
}

TEST(GlyphFlattening, StraightCurvesNeedOnePiece) {
    EXPECT_EQ(QuadraticPieces({0, 0}, {1, 1}, {2, 2}, 0.01), 1);
    EXPECT_EQ(CubicPieces({0, 0}, {1, 0}, {2, 0}, {3, 0}, 0.01), 1);
    // A tiny deviation is capped rather than making millions of points.
    EXPECT_EQ(QuadraticPieces({0, 0}, {1e6, 1e6}, {2e6, 0}, 1e-12), kMaxCurvePieces);
}

TEST_F(GlyphGeometry, LargerDeviationGivesFewerPoints) {
    std::size_t previous = SIZE_MAX;
    for (double deviation : {0.0, 0.002, 0.01, 0.05}) {
        const std::size_t n = PointCount(Build('S', deviation, 0.0, false));
        EXPECT_LT(n, previous) << "deviation " << deviation;
        previous = n;
    }
}

TEST_F(GlyphGeometry, OutlineCurvesStayWithinTheDeviation) {
    // Every point of every contour lies on the true outline: compare against
    // an outline flattened a hundred times finer.
    const double deviation = 0.01;
    const OutlineGlyph coarse = Build('S', deviation, 0.0, false);
    const OutlineGlyph fine = Build('S', deviation / 100.0, 0.0, false);
    ASSERT_EQ(coarse.contours.size(), fine.contours.size());
    for (std::size_t c = 0; c < fine.contours.size(); ++c) {
        const Contour& chords = coarse.contours[c];
        for (Point p : fine.contours[c]) {
            double nearest = 1e9;
            for (std::size_t i = 0; i < chords.size(); ++i)
                nearest = std::min(
                    nearest, DistanceToSegment(p, chords[i], chords[(i + 1) % chords.size()]));
            EXPECT_LE(nearest, deviation * 1.02);
        }
    }
}

TEST_F(GlyphGeometry, LetterOIsFilledAroundItsHole) {
    const OutlineGlyph o = Build('O', 0.0);
    ASSERT_EQ(o.contours.size(), 2u);
    const double outline = std::fabs(SignedArea(o.contours));
    EXPECT_NEAR(TriangleArea(o.face), outline, outline * 1e-9);
    // The two contours run against each other, and the centre is empty.
    EXPECT_LT(SignedArea(o.contours[0]) * SignedArea(o.contours[1]), 0.0);
    const Point centre{o.metrics.gmfptGlyphOrigin.x + o.metrics.gmfBlackBoxX / 2.0,
                       o.metrics.gmfptGlyphOrigin.y - o.metrics.gmfBlackBoxY / 2.0};
    EXPECT_FALSE(InsideTriangles(o.face, centre));
    // ...while the ring is not.
    const Point ring{o.metrics.gmfptGlyphOrigin.x + 0.02, centre.y};
    EXPECT_EQ(Winding(o.contours, ring) != 0, InsideTriangles(o.face, ring));
}

TEST(GlyphTessellation, FollowsTheNonZeroRule) {
    FaceTessellator tessellator;
    ASSERT_TRUE(tessellator.valid());
    const Contour square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const Contour shifted{{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    const Contour holeCw{{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}};
    struct Case {
        const char* what;
        std::vector<Contour> contours;
        double area;
    };
    const Case cases[] = {
        {"one square", {square}, 4.0},
        {"overlap wound alike: the union", {square, shifted}, 7.0},
        {"a hole wound against", {square, holeCw}, 3.0},
        {"clockwise alone still fills", {holeCw}, 1.0},
        {"nothing enclosed", {}, 0.0},
    };
    for (const Case& c : cases) {
        const FaceMesh face = tessellator.Fill(c.contours);
        EXPECT_NEAR(TriangleArea(face), c.area, 1e-9) << c.what;
        ExpectCounterClockwise(face, c.what);
        // Seen from behind, the same triangles wind the other way.
        const FaceMesh back = BackFace(face);
        EXPECT_NEAR(TriangleArea(back), c.area, 1e-9) << c.what;
        for (const auto& t : TriangleIndices(back.primitives))
            EXPECT_LE(Cross(back.points[t[0]], back.points[t[1]], back.points[t[2]]), 0.0);
    }
    // A bow tie crosses itself: GLU adds the crossing point and fills both loops.
    const FaceMesh bow = tessellator.Fill({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}});
    EXPECT_NEAR(TriangleArea(bow), 2.0, 1e-9);
}

TEST(GlyphTessellation, TrianglesGluTurnsOverAreTurnedBack) {
    // A sliver of a glyph crossed by a contour that runs up and back down a
    // line, its points a rounding error off it (a straight curve flattened):
    // GLU moves a crossing vertex far enough to turn a triangle over.
    const Contour sliver{{0x1.db6cb98d59f37p-3, -0x1.4c35dd2fa9f7dp+2},
                         {0x1.0209c06327d38p-2, -0x1.3f4c968e5a96bp+2},
                         {0x1.b478e38e38e3ap-1, 0x1.f9p-3},
                         {0x1.b5p-1, 0x1.b2p-3}};
    const Contour line{{0x1.05fffffffffffp-2, -0x1.380a0bc14e5ep+2},
                       {0x1.06p-2, -0x1.cf1793502ee27p+3},
                       {0x1.0600000000001p-2, -0x1.db7b923f668f6p+3}};
    FaceTessellator tessellator;
    const FaceMesh face = tessellator.Fill({sliver, line});
    ASSERT_GT(TriangleCount(face.primitives), 0u);
    ExpectCounterClockwise(face, "crossed sliver");
}

namespace {
// A star polygon of `points` corners, each joined to the one `step` further
// round: its edges cross one another about points * (step - 1) times.
Contour Star(int points, int step) {
    Contour star;
    for (int i = 0; i < points; ++i) {
        const double angle = 2.0 * M_PI * double((i * step) % points) / points;
        star.push_back({0.5 + 0.4 * std::cos(angle), 0.5 + 0.4 * std::sin(angle)});
    }
    return star;
}
}  // namespace

TEST(GlyphFillBound, GlyphsBeyondReasonAreDrawnEmptyButStillAdvance) {
    const Contour square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Contour shifted{{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}};
    EXPECT_FALSE(TooComplexToFill({square, shifted})) << "overlapping contours cross twice";
    EXPECT_FALSE(TooComplexToFill({Star(5, 2)}));
    Contour fine;  // a finely flattened circle
    for (int i = 0; i < 10000; ++i)
        fine.push_back({std::cos(2.0 * M_PI * i / 10000), std::sin(2.0 * M_PI * i / 10000)});
    EXPECT_FALSE(TooComplexToFill({fine}));
    EXPECT_TRUE(TooComplexToFill({Star(1001, 500)})) << "a quarter million crossings";
    fine.resize(kMaxFillPoints + 1, {2.0, 2.0});
    EXPECT_TRUE(TooComplexToFill({fine})) << "too many points";

    OutlineGlyph star;
    star.contours = {Star(1001, 500)};
    star.metrics.gmfCellIncX = 0.75f;
    FaceTessellator tessellator;
    FillOutlineGlyph(0.1, tessellator, &star);
    EXPECT_TRUE(star.contours.empty());
    EXPECT_TRUE(star.face.primitives.empty());
    EXPECT_TRUE(star.mesh.primitives.empty());
    EXPECT_EQ(star.metrics.gmfCellIncX, 0.75f);
}

namespace {

using Corners = std::array<std::array<float, 3>, 3>;

// A triangle by the places of its corners, rotated to start at the smallest:
// equal for the same triangle with the same winding.
Corners Canonical(Corners t) {
    while (t[0] > t[1] || t[0] > t[2]) t = {t[1], t[2], t[0]};
    return t;
}

std::array<float, 3> Place(const MeshVertex& v) { return {v.x, v.y, v.z}; }

}  // namespace

TEST(GlyphExtrusion, MeshHoldsEveryFaceTriangleOnceOnEachSide) {
    // Separate triangles, a strip and a fan, of odd and even lengths, then a
    // real glyph face as GLU gives it; no contours, so no walls. The mesh is
    // one run of separate triangles: the face's, each with its winding, at
    // the front, and the same turned the other way at the back.
    FaceMesh mixed;
    mixed.primitives = {
        {PrimitiveKind::Triangles, 0, 6},    {PrimitiveKind::TriangleStrip, 6, 5},
        {PrimitiveKind::TriangleFan, 11, 6}, {PrimitiveKind::TriangleStrip, 17, 4},
        {PrimitiveKind::TriangleFan, 21, 3}, {PrimitiveKind::TriangleFan, 24, 5},
        {PrimitiveKind::Triangles, 29, 2},  // too short: no triangle
    };
    for (int i = 0; i < 31; ++i) mixed.points.push_back({i * 0.25, (i * i % 11) * 0.125});
    FaceTessellator tessellator;
    const FaceMesh o =
        tessellator.Fill({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}});
    const double depth = 0.5;
    for (const FaceMesh& face : {mixed, o}) {
        std::multiset<Corners> front, back, meshFront, meshBack;
        for (const auto& t : TriangleIndices(face.primitives)) {
            Corners c;
            for (std::size_t k = 0; k < 3; ++k)
                c[k] = {float(face.points[t[k]].x), float(face.points[t[k]].y), 0.0f};
            front.insert(Canonical(c));
            for (auto& corner : c) corner[2] = float(-depth);
            std::swap(c[1], c[2]);
            back.insert(Canonical(c));
        }
        const GlyphMesh mesh = BuildGlyphMesh(face, {}, depth);
        ASSERT_EQ(mesh.primitives.size(), 1u);
        EXPECT_EQ(mesh.primitives[0].kind, PrimitiveKind::Triangles);
        EXPECT_EQ(mesh.primitives[0].count, mesh.vertices.size());
        for (const auto& t : TriangleIndices(mesh.primitives)) {
            const MeshVertex& a = mesh.vertices[t[0]];
            EXPECT_EQ(a.nz, a.z == 0.0f ? 1.0f : -1.0f);
            (a.z == 0.0f ? meshFront : meshBack)
                .insert(
                    Canonical({Place(a), Place(mesh.vertices[t[1]]), Place(mesh.vertices[t[2]])}));
        }
        EXPECT_EQ(meshFront, front);
        EXPECT_EQ(meshBack, back);
    }
}

namespace {

// Checks the mesh of an extruded glyph: normals point out of the solid.
void ExpectOutwardMesh(const OutlineGlyph& g, double depth) {
    const std::vector<MeshVertex>& v = g.mesh.vertices;
    ASSERT_FALSE(v.empty());
    std::size_t front = 0, back = 0, side = 0;
    for (const auto& t : TriangleIndices(g.mesh.primitives)) {
        const MeshVertex& a = v[t[0]];
        const MeshVertex& b = v[t[1]];
        const MeshVertex& c = v[t[2]];
        // No triangle joins pieces: the three corners lie apart.
        EXPECT_TRUE(Place(a) != Place(b) && Place(b) != Place(c) && Place(c) != Place(a));
        // Geometric normal from the winding; degenerate triangles draw nothing.
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        const double gx = uy * vz - uz * vy, gy = uz * vx - ux * vz, gz = ux * vy - uy * vx;
        if (std::hypot(gx, gy, gz) < 1e-12) continue;
        for (const MeshVertex* p : {&a, &b, &c}) {
            EXPECT_GT(gx * p->nx + gy * p->ny + gz * p->nz, 0.0)
                << "winding and normal disagree at " << p->x << "," << p->y << "," << p->z;
            EXPECT_NEAR(std::hypot(p->nx, p->ny, p->nz), 1.0, 1e-5);
        }
        if (a.nz == 1.0f) {
            ++front;
            EXPECT_TRUE(a.z == 0.0f && b.z == 0.0f && c.z == 0.0f);
        } else if (a.nz == -1.0f) {
            ++back;
            EXPECT_TRUE(a.z == float(-depth) && b.z == float(-depth) && c.z == float(-depth));
        } else {
            ++side;
            for (const MeshVertex* p : {&a, &b, &c}) EXPECT_EQ(p->nz, 0.0f);
            // Just beyond the wall along its normal lies outside the glyph,
            // just before it inside.
            const Point mid{(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0};
            const double nx = (a.nx + b.nx + c.nx) / 3.0, ny = (a.ny + b.ny + c.ny) / 3.0;
            const double e = 1e-4;
            EXPECT_EQ(Winding(g.contours, {mid.x + nx * e, mid.y + ny * e}), 0);
            EXPECT_NE(Winding(g.contours, {mid.x - nx * e, mid.y - ny * e}), 0);
        }
    }
    EXPECT_GT(front, 0u);
    EXPECT_EQ(back, front);
    EXPECT_GT(side, 0u);
    // The walls close the solid: two triangles for every contour edge.
    std::size_t edges = 0;
    for (const Contour& c : g.contours) edges += c.size();
    EXPECT_EQ(side, 2 * edges);
}

}  // namespace

TEST_F(GlyphGeometry, ExtrudedNormalsPointOutward) {
    for (char c : std::string("OB8")) {
        SCOPED_TRACE(c);
        ExpectOutwardMesh(Build(c, 0.0, 0.1), 0.1);
    }
}

TEST_F(GlyphGeometry, StraightWallsAreExactlyPerpendicular) {
    const OutlineGlyph l = Build('L', 0.0, 0.2);
    for (const MeshVertex& v : l.mesh.vertices) {
        if (v.nz != 0.0f) continue;
        // L has only horizontal and vertical edges and sharp corners.
        EXPECT_TRUE((std::fabs(v.nx) == 1.0f && v.ny == 0.0f) ||
                    (v.nx == 0.0f && std::fabs(v.ny) == 1.0f))
            << v.nx << "," << v.ny;
    }
}

TEST(GlyphExtrusion, WindingOfTheOutlineDecidesTheOutside) {
    // The same square wound either way: the walls face away from it.
    FaceTessellator tessellator;
    const Contour ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Contour cw{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const Contour& c : {ccw, cw}) {
        const GlyphMesh mesh = BuildGlyphMesh(tessellator.Fill({c}), {c}, 0.5);
        int walls = 0;
        for (const MeshVertex& v : mesh.vertices) {
            if (v.nz != 0.0f) continue;
            ++walls;
            const double x = v.x + v.nx, y = v.y + v.ny;
            EXPECT_TRUE(x < 0 || x > 1 || y < 0 || y > 1) << v.x << "," << v.y;
            EXPECT_TRUE(v.z == 0.0f || v.z == -0.5f);
        }
        EXPECT_EQ(walls, 4 * 2 * 3);  // two triangles for each edge
    }
}

TEST_F(GlyphGeometry, PostScriptOutlinesComeOutTheSame) {
    // URW fonts are CFF: cubic curves and counter-clockwise outer contours.
    auto lock = fonts::FontLock();
    const fonts::FontChoice urw = fonts::LookupFont(Describe("Nimbus Sans", FW_NORMAL));
    if (urw.family != "Nimbus Sans") GTEST_SKIP() << "Nimbus Sans not installed";
    FT_Face face = fonts::OpenFace(urw.file, urw.index);
    ASSERT_NE(face, nullptr);
    OutlineGlyph o;
    ASSERT_TRUE(BuildOutlineGlyph(face, FT_Get_Char_Index(face, 'O'), 0.0, 0.1, true, {},
                                  tessellator_, &o));
    EXPECT_NEAR(TriangleArea(o.face), std::fabs(SignedArea(o.contours)), 1e-9);
    ExpectOutwardMesh(o, 0.1);
}

TEST_F(GlyphGeometry, SyntheticStylesWidenAndSlant) {
    auto lock = fonts::FontLock();
    const FT_UInt index = FT_Get_Char_Index(face_, 'I');
    OutlineGlyph plain, bold, slanted;
    ASSERT_TRUE(BuildOutlineGlyph(face_, index, 0.0, 0.0, true, {}, tessellator_, &plain));
    ASSERT_TRUE(
        BuildOutlineGlyph(face_, index, 0.0, 0.0, true, {true, false}, tessellator_, &bold));
    ASSERT_TRUE(
        BuildOutlineGlyph(face_, index, 0.0, 0.0, true, {false, true}, tessellator_, &slanted));
    EXPECT_GT(bold.metrics.gmfBlackBoxX, plain.metrics.gmfBlackBoxX);
    EXPECT_GT(bold.metrics.gmfCellIncX, plain.metrics.gmfCellIncX);
    EXPECT_GT(TriangleArea(bold.face), TriangleArea(plain.face));
    // A slant keeps the area and the advance but widens the black box.
    EXPECT_NEAR(TriangleArea(slanted.face), TriangleArea(plain.face), 1e-4);
    EXPECT_FLOAT_EQ(slanted.metrics.gmfCellIncX, plain.metrics.gmfCellIncX);
    EXPECT_GT(slanted.metrics.gmfBlackBoxX, plain.metrics.gmfBlackBoxX + 0.1f);
}

TEST_F(GlyphGeometry, MissingGlyphsAdvanceByNotdef) {
    auto lock = fonts::FontLock();
    OwnFace own(choice_);
    ASSERT_EQ(FT_Load_Glyph(own.face, 0, FT_LOAD_NO_SCALE), 0);
    const GLYPHMETRICSFLOAT m = MissingGlyphMetrics(face_);
    EXPECT_FLOAT_EQ(m.gmfCellIncX,
                    float(double(own.face->glyph->metrics.horiAdvance) / own.face->units_per_EM));
    EXPECT_EQ(m.gmfBlackBoxX, 0.0f);
    EXPECT_EQ(m.gmfBlackBoxY, 0.0f);
    // A glyph index past the font's end cannot be built, and leaves nothing.
    OutlineGlyph g;
    g.contours.push_back({{0, 0}});
    EXPECT_FALSE(BuildOutlineGlyph(face_, FT_UInt(face_->num_glyphs + 10), 0.0, 0.1, true, {},
                                   tessellator_, &g));
    EXPECT_TRUE(g.contours.empty() && g.mesh.vertices.empty());
    EXPECT_FALSE(BuildOutlineGlyph(nullptr, 1, 0.0, 0.1, true, {}, tessellator_, &g));
}

TEST_F(GlyphGeometry, BatchHandsOnEveryGlyphFilledInOrder) {
    // On one processor the calling thread fills them all; on all of them
    // workers do. Either way each glyph comes back once, in order, filled as
    // on its own.
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    const std::string codes = "AOgj8%&BSW$@#QRabcdefghijk";
    std::vector<OutlineGlyph> alone;
    for (char c : codes) alone.push_back(Build(c, 0.0, 0.1));
    for (const cpu_set_t* processors : {&one, &all}) {
        ASSERT_EQ(sched_setaffinity(0, sizeof *processors, processors), 0);
        auto lock = fonts::FontLock();
        std::vector<OutlineGlyph> glyphs(codes.size());
        std::vector<std::size_t> order;
        BuildInOrder(
            glyphs, 0.1,
            [&](std::size_t i) {
                ASSERT_TRUE(LoadOutlineGlyph(face_, FT_Get_Char_Index(face_, FT_ULong(codes[i])),
                                             0.0, {}, &glyphs[i]));
            },
            [&](std::size_t i) {
                order.push_back(i);
                ASSERT_EQ(glyphs[i].mesh.vertices.size(), alone[i].mesh.vertices.size())
                    << codes[i];
                for (std::size_t k = 0; k < alone[i].mesh.vertices.size(); ++k)
                    EXPECT_EQ(Place(glyphs[i].mesh.vertices[k]), Place(alone[i].mesh.vertices[k]));
            });
        std::vector<std::size_t> expected(codes.size());
        for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
        EXPECT_EQ(order, expected);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

TEST_F(GlyphGeometry, SpaceHasAnAdvanceAndNothingElse) {
    const OutlineGlyph space = Build(' ', 0.0, 0.1);
    EXPECT_TRUE(space.contours.empty());
    EXPECT_TRUE(space.mesh.vertices.empty());
    EXPECT_GT(space.metrics.gmfCellIncX, 0.1f);
    EXPECT_EQ(space.metrics.gmfBlackBoxX, 0.0f);
}
