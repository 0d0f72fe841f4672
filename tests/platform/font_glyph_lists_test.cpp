// wglUseFontOutlinesA and wglUseFontBitmapsA in a real context under Xvfb:
// lists built and drawn, lit extruded text, raster text, state restored,
// refused calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <ft2build.h>
#include FT_BBOX_H
#include FT_TRUETYPE_TABLES_H

#include "gl_test_window.h"
#include "glyphs/font_faces.h"
#include "glyphs/font_lookup.h"
#include "glyphs/glyph_outline_builder.h"
#include "platform/platform.h"
#include "platform/winapi.h"

using namespace winapi;

using gl_test::Frame;
using gl_test::GLWindow;
namespace fonts = glyphs;

namespace {

// A name too long for lfFaceName is cut and still terminated by snprintf. The other fields stay
// zero.
LOGFONTA Describe(const char* name, LONG height, LONG weight, bool italic = false) {
    LOGFONTA font{};
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", name);
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic ? 1 : 0;
    return font;
}

// Codes 32 to 127. The text helpers and the metrics array subtract kFirst, so text passed to them
// must stay within this range.
constexpr DWORD kFirst = 32;
constexpr DWORD kCount = 96;

void CallText(GLuint base, const std::string& text) {
    // Lets the text's bytes serve as list numbers: 'A' is 65, so it calls base + 33, the list
    // built for it. The list base stays set afterwards.
    glListBase(base - kFirst);
    glCallLists(GLsizei(text.size()), GL_UNSIGNED_BYTE, text.data());
}

// Number of values the lists produce in feedback mode: 0 when they draw nothing.
GLint FeedbackValues(GLuint list) {
    // The buffer has to be registered before feedback mode is entered. Switching back to GL_RENDER
    // is what returns the number of values written; that count would be negative if the buffer had
    // overflowed.
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(list);
    return glRenderMode(GL_RENDER);
}

// Shared ground for the tests of both list kinds: a GL window, the fonts a test selects, and a
// check that the test leaves no platform handle behind.
class GlyphLists : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown still runs, which is why it
        // asks again whether the window is ready.
        if (!window_.ready())
            GTEST_SKIP() << "no GL window: the binding's context is not available";
        // Taken once the window exists, so the window's own handles are part of the starting count
        // and do not look like leaks.
        start_ = platform::LiveHandleCount();
    }

    void TearDown() override {
        // The fonts hold handles too, so they have to go before the count is compared.
        for (HFONT f : fonts_) DeleteObject(f);
        if (window_.ready()) {
            EXPECT_EQ(platform::LiveHandleCount(), start_);
        }
    }

    // Selects a new font of `description` into the window's DC.
    void Select(const LOGFONTA& description) {
        HFONT font = CreateFontIndirectA(&description);
        ASSERT_NE(font, nullptr);
        // Kept for TearDown to delete. A test that deletes a font itself must also take it out of
        // this vector.
        fonts_.push_back(font);
        SelectObject(window_.dc(), font);
    }

    GLWindow window_;
    std::size_t start_ = 0;
    std::vector<HFONT> fonts_;
};

// ------------------------------------------------------------ outlines

class OutlineText : public GlyphLists {
protected:
    void SetUp() override {
        GlyphLists::SetUp();
        // The skip in the base class only returns from the base SetUp; without this check the code
        // below would make GL calls with no window.
        if (IsSkipped()) return;
        Select(Describe("Arial", -9, FW_BOLD));
        base_ = glGenLists(kCount);
        ASSERT_NE(base_, 0u);
        // The arguments that follow the list base are the deviation, 0, and the extrusion, 0.1.
        // Tests that compare with these lists or metrics have to build with the same values.
        ASSERT_TRUE(wglUseFontOutlinesA(window_.dc(), kFirst, kCount, base_, 0.0f, 0.1f,
                                        WGL_FONT_POLYGONS, metrics_));
    }

    void TearDown() override {
        // Stays 0 when SetUp was skipped or got no lists, and then no GL call is made. The base
        // TearDown comes last, as the reverse of SetUp.
        if (base_) glDeleteLists(base_, kCount);
        GlyphLists::TearDown();
    }

    double Advance(const std::string& text) const {
        double sum = 0.0;
        // Read as unsigned char so that the subtraction cannot start from a negative code. The sum
        // is in ems, the unit of the metrics, and is also the width the lists cover in GL
        // coordinates.
        for (unsigned char c : text) sum += metrics_[c - kFirst].gmfCellIncX;
        return sum;
    }

    // "POLYVIEW" lit from the viewer, turned by `degrees` about the vertical
    // axis through its middle, with back faces culled.
    Frame Draw(float degrees) {
        const std::string text = "POLYVIEW";
        const float width = float(Advance(text));
        glViewport(0, 0, GLWindow::kSize, GLWindow::kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Shows 1.2 text widths across and up, so the string fits at every angle with a margin of
        // a tenth of its width on either side.
        glOrtho(-width * 0.6, width * 0.6, -width * 0.6, width * 0.6, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const GLfloat towardsViewer[] = {0, 0, 1, 0};
        // GL transforms a light's position by the modelview matrix in force at this call. Setting
        // it before glRotatef keeps the light at the viewer; set later, it would turn with the
        // text and the back would be lit like the front.
        glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        // The opposite of GL's default. If the lists relied on the caller's winding, culling would
        // now remove the wrong faces and the lit counts would collapse.
        glFrontFace(GL_CW);  // the lists set their own winding
        glRotatef(degrees, 0, 1, 0);
        // Applied to the vertices before the rotation: it moves the middle of the text onto the
        // axis, with 0.05 being half of the 0.1 extrusion, so front and back turn about the centre
        // of the solid.
        glTranslatef(-width / 2, -0.35f, 0.05f);
        CallText(base_, text);
        // Puts back the state changed above, so a second Draw and the feedback tests do not
        // inherit culling or lighting.
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glFrontFace(GL_CCW);
        return GLWindow::Read();
    }

    GLuint base_ = 0;
    GLYPHMETRICSFLOAT metrics_[kCount]{};
};

TEST_F(OutlineText, ExtrudedTextIsLitFromTheFrontTheBackAndTheSide) {
    const Frame front = Draw(0), back = Draw(180), side = Draw(90);
    // Lit faces: the light comes from the viewer, so a face whose normal
    // points at the viewer is bright (ambient alone would stay below 60).
    const int frontLit = front.Count(150), backLit = back.Count(150), sideLit = side.Count(150);
    // The side view is a strip only as wide as the extrusion, hence a far lower threshold than for
    // the two faces.
    EXPECT_GT(frontLit, 1500);
    EXPECT_GT(backLit, 1500);
    EXPECT_GT(sideLit, 50);
    // Seen from behind the text is mirrored, from the side a thin strip.
    EXPECT_FALSE(front == back);
    EXPECT_LT(sideLit, frontLit / 4);
    // Nothing drawn dark: no face shows its unlit side.
    EXPECT_LT(front.Count(0) - frontLit, frontLit / 10);
    EXPECT_LT(back.Count(0) - backLit, backLit / 10);
}

// Glyphs built ahead for the very arguments of the call, or for others, give
// the call's own lists and metrics.
TEST_F(OutlineText, GlyphsPreparedAheadGiveTheSameListsAndMetrics) {
    const Frame front = Draw(0), side = Draw(90);
    // Draw reads base_, so the loop swaps the new lists in and then puts this value back; TearDown
    // would otherwise delete the wrong lists and leave the fixture's own behind.
    const GLuint own = base_;
    // The call below extrudes by 0.1. The first round has glyphs prepared for just that, the
    // second for 0.3, which must not leak into the lists.
    for (const float preparedExtrusion : {0.1f, 0.3f}) {
        SCOPED_TRACE(preparedExtrusion);
        GLYPHMETRICSFLOAT metrics[kCount]{};
        const GLuint lists = glGenLists(kCount);
        ASSERT_NE(lists, 0u);
        {
            // Lives in this inner block so that it is still held during the call and gone before
            // the lists are drawn: they must not depend on it.
            const platform::PreparedFontOutlines prepared =
                platform::PrepareFontOutlines(Describe("Arial", -9, FW_BOLD), kFirst, kCount, 0.0f,
                                              preparedExtrusion, WGL_FONT_POLYGONS);
            ASSERT_TRUE(wglUseFontOutlinesA(window_.dc(), kFirst, kCount, lists, 0.0f, 0.1f,
                                            WGL_FONT_POLYGONS, metrics));
        }
        // Bytes, not tolerances: work done ahead must give the very same floats as work done in
        // the call.
        EXPECT_EQ(std::memcmp(metrics, metrics_, sizeof metrics), 0);
        base_ = lists;
        EXPECT_TRUE(Draw(0) == front);
        EXPECT_TRUE(Draw(90) == side);
        base_ = own;
        glDeleteLists(lists, kCount);
    }
}

TEST_F(OutlineText, EachListAdvancesByItsGlyphsCellIncrement) {
    // Held for as long as the face is used: loading a glyph overwrites the face's single glyph
    // slot, which the lines below read.
    auto lock = fonts::FontLock();
    const fonts::ResolvedFace resolved = fonts::ResolveFace(Describe("Arial", -9, FW_BOLD));
    ASSERT_NE(resolved.face, nullptr);
    ASSERT_EQ(FT_Load_Char(resolved.face, 'A', FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    // With FT_LOAD_NO_SCALE the slot holds font units, so dividing by the em gives the unit of the
    // metrics: 1024 units in an em of 2048 are 0.5.
    const double em = resolved.face->units_per_EM;
    const GLYPHMETRICSFLOAT& a = metrics_['A' - kFirst];
    EXPECT_FLOAT_EQ(a.gmfCellIncX, float(resolved.face->glyph->metrics.horiAdvance / em));
    EXPECT_FLOAT_EQ(a.gmfBlackBoxY, float(resolved.face->glyph->metrics.height / em));

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    CallText(base_, "AV");
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Matrices are stored by column, so elements 12 and 13 are the x and y translation. Starting
    // from the identity, they show how far the two lists moved the origin.
    EXPECT_NEAR(m[12], Advance("AV"), 1e-5);
    EXPECT_EQ(m[13], 0.0f);
    glLoadIdentity();
}

TEST_F(OutlineText, FeedbackAndSelectionSeeEveryTriangle) {
    // The triangles the geometry holds for 'O', drawn or degenerate.
    auto lock = fonts::FontLock();
    const fonts::ResolvedFace r = fonts::ResolveFace(Describe("Arial", -9, FW_BOLD));
    glyphs::FaceTessellator tessellator;
    glyphs::OutlineGlyph o;
    // Builds the mesh with the fixture's deviation 0 and extrusion 0.1, so its triangles are the
    // ones the list should hold.
    ASSERT_TRUE(glyphs::BuildOutlineGlyph(r.face, FT_Get_Char_Index(r.face, 'O'), 0.0, 0.1, true,
                                          {}, tessellator, &o));

    // Feedback and selection replay display lists their own way; every
    // triangle that draws comes back once, with its corners and winding,
    // and none twice or made up.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 2, -1, 2, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(base_ + ('O' - kFirst));
    const GLint n = glRenderMode(GL_RENDER);

    // Where the ortho projection and the viewport put a mesh corner.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    using Corner = std::array<double, 3>;
    // Repeats GL's transformation by hand. The projection spans 3 units from -1, so x = 0.5 lands
    // in the middle of the viewport. In depth it spans 4 units with the sign reversed, so z = -0.1
    // becomes 0.525.
    auto window = [&](const glyphs::MeshVertex& v) -> Corner {
        return {viewport[0] + viewport[2] * (v.x + 1.0) / 3.0,
                viewport[1] + viewport[3] * (v.y + 1.0) / 3.0, 0.5 - v.z / 4.0};
    };
    // Feedback returns single-precision floats, while the mesh corners are computed here in
    // double, so the corners are compared with a small tolerance.
    auto near = [](const Corner& a, const Corner& b) {
        return std::fabs(a[0] - b[0]) < 1e-3 && std::fabs(a[1] - b[1]) < 1e-3 &&
               std::fabs(a[2] - b[2]) < 1e-5;
    };
    struct MeshTriangle {
        std::array<Corner, 3> corners;
        bool drawn;
        int seen = 0;
    };
    std::vector<MeshTriangle> mesh;
    const auto& v = o.mesh.vertices;
    for (const auto& t : glyphs::TriangleIndices(o.mesh.primitives)) {
        const glyphs::MeshVertex &a = v[t[0]], &b = v[t[1]], &c = v[t[2]];
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const double wx = c.x - a.x, wy = c.y - a.y, wz = c.z - a.z;
        // The cross product of two edges; all three components are 0 exactly when the corners lie
        // on one line, and such a triangle covers nothing.
        const bool drawn =
            uy * wz - uz * wy != 0 || uz * wx - ux * wz != 0 || ux * wy - uy * wx != 0;
        mesh.push_back({{window(a), window(b), window(c)}, drawn});
    }
    // Guards the checks below, which would pass without testing anything if the mesh were empty.
    ASSERT_GT(mesh.size(), 100u);
    std::size_t unknown = 0;
    // A triangle in GL_3D feedback takes 11 values: the token, the corner count 3, and three
    // corners of x, y and z. The two assertions confirm that layout before the corners are read.
    for (GLint i = 0; i < n; i += 2 + 9) {
        ASSERT_EQ(int(buffer[std::size_t(i)]), GL_POLYGON_TOKEN);
        ASSERT_EQ(int(buffer[std::size_t(i) + 1]), 3);
        std::array<Corner, 3> got;
        for (std::size_t k = 0; k < 3; ++k)
            for (std::size_t d = 0; d < 3; ++d) got[k][d] = buffer[std::size_t(i) + 2 + 3 * k + d];
        // The same triangle may start at any corner, but turns the same way.
        auto match = [&](const MeshTriangle& m) {
            // Tries the three rotations: a, b, c equals b, c, a, but not a, c, b, which would be
            // the same triangle turned the other way.
            for (std::size_t s = 0; s < 3; ++s)
                if (near(m.corners[s], got[0]) && near(m.corners[(s + 1) % 3], got[1]) &&
                    near(m.corners[(s + 2) % 3], got[2]))
                    return true;
            return false;
        };
        // A triangle not yet seen is preferred, so two mesh triangles with equal corners each get
        // their own match. Only when none is left does the second search count one twice, and the
        // check for exactly 1 then fails.
        auto it = std::find_if(mesh.begin(), mesh.end(),
                               [&](const MeshTriangle& m) { return m.seen == 0 && match(m); });
        if (it == mesh.end()) it = std::find_if(mesh.begin(), mesh.end(), match);
        if (it == mesh.end())
            ++unknown;
        else
            ++it->seen;
    }
    EXPECT_EQ(unknown, 0u);
    for (std::size_t k = 0; k < mesh.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << "triangle " << k);
        if (mesh[k].drawn)
            EXPECT_EQ(mesh[k].seen, 1);
        else
            EXPECT_LE(mesh[k].seen, 1);
    }

    GLuint hits[64];
    glSelectBuffer(64, hits);
    glRenderMode(GL_SELECT);
    glInitNames();
    // A hit record holds the number of names, the least and greatest depth, and then the names, so
    // with one name on the stack the 7 turns up in hits[3].
    glPushName(7);
    glCallList(base_ + ('O' - kFirst));
    EXPECT_EQ(glRenderMode(GL_RENDER), 1);
    EXPECT_EQ(hits[3], 7u);
    glLoadIdentity();
}

TEST_F(OutlineText, LineFormatDrawsTheContours) {
    const GLuint lines = glGenLists(1);
    GLYPHMETRICSFLOAT m{};
    ASSERT_TRUE(wglUseFontOutlinesA(window_.dc(), 'O', 1, lines, 0.0f, 0.1f, WGL_FONT_LINES, &m));
    // Same metrics as the polygon font, and lines, not polygons, in feedback.
    EXPECT_FLOAT_EQ(m.gmfCellIncX, metrics_['O' - kFirst].gmfCellIncX);
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(lines);
    const GLint n = glRenderMode(GL_RENDER);
    ASSERT_GT(n, 0);
    int lineTokens = 0, polygonTokens = 0;
    // Records differ in length, and a wrong step would misread all that follow. A polygon takes 2
    // values plus 3 per corner, a line its token plus two corners, 7 in all, and a point its token
    // plus one corner, 4.
    for (GLint i = 0; i < n;) {
        const int token = int(buffer[std::size_t(i)]);
        if (token == GL_POLYGON_TOKEN) {
            ++polygonTokens;
            i += 2 + 3 * int(buffer[std::size_t(i) + 1]);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            ++lineTokens;
            i += 7;
        } else {
            i += 4;  // a point
        }
    }
    EXPECT_GT(lineTokens, 20);
    EXPECT_EQ(polygonTokens, 0);
    glDeleteLists(lines, 1);
}

TEST_F(OutlineText, GlyphsTheFontLacksOnlyAdvance) {
    // 0x81 has no character in Windows-1252; codes past 255 none in any 8-bit set.
    const GLuint lists = glGenLists(2);
    GLYPHMETRICSFLOAT m[2];
    // Fills the metrics with large non-zero floats, so the zeros expected below must have been
    // written by the calls rather than been there before.
    std::memset(m, 0x7F, sizeof m);
    ASSERT_TRUE(
        wglUseFontOutlinesA(window_.dc(), 0x81, 1, lists, 0.0f, 0.1f, WGL_FONT_POLYGONS, m));
    ASSERT_TRUE(
        wglUseFontOutlinesA(window_.dc(), 300, 1, lists + 1, 0.0f, 0.1f, WGL_FONT_POLYGONS, m + 1));
    for (int i = 0; i < 2; ++i) {
        // A missing glyph still gets a list, which keeps text that contains such a code from
        // calling a list that does not exist.
        EXPECT_TRUE(glIsList(lists + GLuint(i)));
        EXPECT_EQ(FeedbackValues(lists + GLuint(i)), 0);
        EXPECT_EQ(m[i].gmfBlackBoxX, 0.0f);
        EXPECT_EQ(m[i].gmfBlackBoxY, 0.0f);
        EXPECT_EQ(m[i].gmfptGlyphOrigin.x, 0.0f);
        EXPECT_EQ(m[i].gmfptGlyphOrigin.y, 0.0f);
        EXPECT_EQ(m[i].gmfCellIncY, 0.0f);
        EXPECT_GT(m[i].gmfCellIncX, 0.0f);  // .notdef's advance
    }
    glDeleteLists(lists, 2);
}

TEST_F(GlyphLists, EveryGlyphReplaysInFeedbackAndSelection) {
    // Feedback and selection replay display lists their own way; glyphs of
    // three and more contours ($ % & 8 B g) once crashed there. Every edge of
    // a line glyph and every triangle of a solid one that draws comes back
    // once; every glyph with an outline is a hit.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 2, -1, 2, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    // One buffer for all replays, large enough for the whole character set in a single call.
    std::vector<GLfloat> feedback(1 << 20);
    GLuint hits[64];
    glyphs::FaceTessellator tessellator;
    for (const LOGFONTA& font :
         {Describe("Arial", -9, FW_BOLD), Describe("Brush Script MT", -9, FW_NORMAL, true)}) {
        Select(font);
        auto lock = fonts::FontLock();
        const fonts::ResolvedFace r = fonts::ResolveFace(font);
        ASSERT_NE(r.face, nullptr);
        for (int format : {WGL_FONT_LINES, WGL_FONT_POLYGONS}) {
            const GLuint base = glGenLists(kCount);
            ASSERT_TRUE(wglUseFontOutlinesA(window_.dc(), kFirst, kCount, base, 0.0f, 0.1f, format,
                                            nullptr));
            // Line and polygon tokens the lists of `codes` give back in feedback mode.
            auto replay = [&](std::size_t n, const DWORD* codes) {
                glLoadIdentity();
                glFeedbackBuffer(GLsizei(feedback.size()), GL_3D, feedback.data());
                glRenderMode(GL_FEEDBACK);
                glListBase(base - kFirst);
                glCallLists(GLsizei(n), GL_UNSIGNED_INT, codes);
                // Back to GL's default, so list calls made elsewhere with plain list numbers are
                // not shifted.
                glListBase(0);
                const GLint values = glRenderMode(GL_RENDER);
                std::pair<std::size_t, std::size_t> count{0, 0};
                for (GLint i = 0; i < values;) {
                    const int token = int(feedback[std::size_t(i)]);
                    if (token == GL_POLYGON_TOKEN) {
                        ++count.second;
                        i += 2 + 3 * int(feedback[std::size_t(i) + 1]);
                    } else {
                        EXPECT_TRUE(token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN);
                        // The length of any other record is not known here, so the walk stops
                        // after the failed expectation instead of reading from a wrong position.
                        if (token != GL_LINE_TOKEN && token != GL_LINE_RESET_TOKEN) break;
                        ++count.first;
                        i += 7;
                    }
                }
                return count;
            };
            // Sums over the single glyphs, compared further down with what one call for all of
            // them gives back.
            std::size_t allEdges = 0, allSolid = 0;
            for (DWORD code = kFirst; code < kFirst + kCount; ++code) {
                SCOPED_TRACE(::testing::Message()
                             << font.lfFaceName << " format " << format << " code " << code);
                // The contours the list was made from; none where the font lacks the code.
                glyphs::OutlineGlyph glyph;
                const FT_UInt index = FT_Get_Char_Index(r.face, code);
                // Index 0 means the font lacks the code. Nothing is loaded then, the glyph keeps
                // no contours, and the expected counts come out as 0.
                ASSERT_TRUE(index == 0 ||
                            glyphs::LoadOutlineGlyph(r.face, index, 0.0, r.style, &glyph));
                std::size_t edges = 0;
                // Contours are closed, so one of n points has n edges, the last leading back to
                // the first point.
                for (const auto& c : glyph.contours) edges += c.size();
                // Its solid's triangles that draw: those with three corners
                // apart (the mesh holds no others).
                std::size_t solid = 0;
                if (format == WGL_FONT_POLYGONS) {
                    // Uses the extrusion of the call above; another depth, or none, would give a
                    // different set of triangles to count.
                    glyphs::FillOutlineGlyph(0.1, tessellator, &glyph);
                    const auto& v = glyph.mesh.vertices;
                    auto same = [&](std::uint32_t a, std::uint32_t b) {
                        return v[a].x == v[b].x && v[a].y == v[b].y && v[a].z == v[b].z;
                    };
                    for (const auto& t : glyphs::TriangleIndices(glyph.mesh.primitives))
                        if (!same(t[0], t[1]) && !same(t[1], t[2]) && !same(t[2], t[0])) ++solid;
                }

                const auto [lines, polygons] = replay(1, &code);
                allEdges += edges;
                allSolid += solid;
                if (format == WGL_FONT_LINES) {
                    EXPECT_EQ(lines, edges);
                    EXPECT_EQ(polygons, 0u);
                } else {
                    // Every triangle that draws comes back once, and no other.
                    EXPECT_EQ(lines, 0u);
                    EXPECT_EQ(polygons, solid);
                    // The expected value is checked as well: a glyph with an outline must yield
                    // triangles, and one without, such as the space, none.
                    EXPECT_EQ(solid > 0, edges > 0);
                }

                glLoadIdentity();
                glSelectBuffer(64, hits);
                glRenderMode(GL_SELECT);
                glInitNames();
                glPushName(GLuint(code));
                glCallList(base + code - kFirst);
                // Selection reports a hit only when something is drawn inside the view, so a glyph
                // without an outline gives no hit although its name is on the stack.
                EXPECT_EQ(glRenderMode(GL_RENDER), edges > 0 ? 1 : 0);
            }
            // All of them in one call, as text is drawn: the lists' runs stay apart.
            SCOPED_TRACE(::testing::Message() << font.lfFaceName << " format " << format);
            // Codes as 32-bit values, because replay passes them to glCallLists as
            // GL_UNSIGNED_INT.
            std::vector<DWORD> text(kCount);
            for (DWORD i = 0; i < kCount; ++i) text[i] = kFirst + i;
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // Primitives outside the view are clipped away and would be missing from feedback, and
            // 96 glyphs in a row reach far beyond the 2 units used for single ones.
            glOrtho(-1, 200, -2, 3, -2, 2);  // wide enough for the whole line
            glMatrixMode(GL_MODELVIEW);
            const auto [lines, polygons] = replay(kCount, text.data());
            EXPECT_EQ(lines, format == WGL_FONT_LINES ? allEdges : 0u);
            // For the line format solid is never raised above 0, so this also demands that no
            // polygons appear there.
            EXPECT_EQ(polygons, allSolid);
            glLoadIdentity();
            glSelectBuffer(64, hits);
            glRenderMode(GL_SELECT);
            glInitNames();
            glPushName(1);
            glListBase(base - kFirst);
            glCallLists(GLsizei(kCount), GL_UNSIGNED_INT, text.data());
            glListBase(0);
            // The name stack does not change during the call, so all the glyphs together make a
            // single hit record.
            EXPECT_EQ(glRenderMode(GL_RENDER), 1);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // Back to the narrow view for the next format's single glyphs.
            glOrtho(-1, 2, -1, 2, -2, 2);
            glMatrixMode(GL_MODELVIEW);
            glDeleteLists(base, kCount);
        }
    }
    glLoadIdentity();
}

TEST_F(GlyphLists, BlackBoxesAreTheOutlinesSmallestEnclosingBoxes) {
    // FreeType's exact box of each unscaled outline, not its control box: the
    // script face's curves reach past their extremes' control points by
    // several units ('l': -13..678 exact, -16..678 control).
    for (const LOGFONTA& font :
         {Describe("Arial", -9, FW_BOLD), Describe("Brush Script MT", -9, FW_NORMAL, true)}) {
        Select(font);
        GLYPHMETRICSFLOAT m[kCount];
        const GLuint base = glGenLists(kCount);
        ASSERT_TRUE(wglUseFontOutlinesA(window_.dc(), kFirst, kCount, base, 0.0f, 0.1f,
                                        WGL_FONT_POLYGONS, m));
        // Only the metrics are of interest here, so the lists can go at once.
        glDeleteLists(base, kCount);
        auto lock = fonts::FontLock();
        const fonts::ResolvedFace r = fonts::ResolveFace(font);
        ASSERT_NE(r.face, nullptr);
        // The size of one font unit in ems. The tolerance of half of it below accepts rounding but
        // not a box that is off by a whole unit, so the 3 units between the two boxes of 'l' would
        // be noticed.
        const double unit = 1.0 / r.face->units_per_EM;
        for (DWORD code = kFirst; code < kFirst + kCount; ++code) {
            const FT_UInt index = FT_Get_Char_Index(r.face, code);
            if (index == 0) continue;
            SCOPED_TRACE(::testing::Message() << font.lfFaceName << " code " << code);
            ASSERT_EQ(FT_Load_Glyph(r.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
            // The space, for one, has no points and therefore no box to compare.
            if (r.face->glyph->outline.n_points == 0) continue;
            FT_BBox box;
            ASSERT_EQ(FT_Outline_Get_BBox(&r.face->glyph->outline, &box), 0);
            const GLYPHMETRICSFLOAT& g = m[code - kFirst];
            EXPECT_NEAR(g.gmfBlackBoxX, (box.xMax - box.xMin) * unit, unit / 2);
            EXPECT_NEAR(g.gmfBlackBoxY, (box.yMax - box.yMin) * unit, unit / 2);
            EXPECT_NEAR(g.gmfptGlyphOrigin.x, box.xMin * unit, unit / 2);
            // The origin's y is the top of the box, not its bottom, hence yMax here beside xMin
            // above.
            EXPECT_NEAR(g.gmfptGlyphOrigin.y, box.yMax * unit, unit / 2);
        }
    }
}

TEST_F(OutlineText, FontDeletedAfterSelectionStillDraws) {
    // The DC keeps the description; deleting the object does not take it away.
    Select(Describe("Arial", -9, FW_BOLD));
    ASSERT_TRUE(DeleteObject(fonts_.back()));
    // Taken out so that TearDown does not delete the same font a second time.
    fonts_.pop_back();
    const GLuint list = glGenLists(1);
    GLYPHMETRICSFLOAT m{};
    EXPECT_TRUE(wglUseFontOutlinesA(window_.dc(), 'W', 1, list, 0.0f, 0.0f, WGL_FONT_POLYGONS, &m));
    EXPECT_FLOAT_EQ(m.gmfCellIncX, metrics_['W' - kFirst].gmfCellIncX);
    EXPECT_GT(FeedbackValues(list), 0);
    glDeleteLists(list, 1);
}

TEST_F(GlyphLists, RefusedCallsSayWhyAndMakeNoLists) {
    Select(Describe("Arial", -9, FW_BOLD));
    // Each list starts as a marker that moves by 1; a refused call keeps it.
    const GLuint base = glGenLists(4);
    for (GLuint i = 0; i < 4; ++i) {
        glNewList(base + i, GL_COMPILE);
        // The markers are told from glyph lists by what they do: they draw nothing and move by a
        // whole unit.
        glTranslatef(1, 0, 0);
        glEndList();
    }
    auto markersKept = [&] {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        for (GLuint i = 0; i < 4; ++i) glCallList(base + i);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        glPopMatrix();
        // Four markers of 1 each add up to 4. A list replaced by a glyph would move by another
        // amount or, where it draws, return feedback values.
        return m[12] == 4.0f && FeedbackValues(base) == 0;
    };
    // A NaN compares false with everything, so a plain test for a negative deviation would let it
    // through; it has a row of its own below.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    HDC forged = reinterpret_cast<HDC>(std::uintptr_t(0x1234567));
    struct Case {
        const char* what;
        HDC dc;
        DWORD first, count, listBase;
        float deviation, extrusion;
        int format;
        DWORD error;
    };
    // Each row spoils a single argument of a valid call. In the two wrap rows 0xFFFFFFFE with a
    // count of 4 runs past the largest 32-bit value after two steps and would go on at 0 and 1.
    const Case cases[] = {
        {"null DC", nullptr, 32, 4, base, 0, 0.1f, WGL_FONT_POLYGONS, ERROR_INVALID_HANDLE},
        {"forged DC", forged, 32, 4, base, 0, 0.1f, WGL_FONT_POLYGONS, ERROR_INVALID_HANDLE},
        {"no glyphs", window_.dc(), 32, 0, base, 0, 0.1f, WGL_FONT_POLYGONS,
         ERROR_INVALID_PARAMETER},
        {"list 0", window_.dc(), 32, 4, 0, 0, 0.1f, WGL_FONT_POLYGONS, ERROR_INVALID_PARAMETER},
        {"lists wrap", window_.dc(), 32, 4, 0xFFFFFFFE, 0, 0.1f, WGL_FONT_POLYGONS,
         ERROR_INVALID_PARAMETER},
        {"codes wrap", window_.dc(), 0xFFFFFFFE, 4, base, 0, 0.1f, WGL_FONT_POLYGONS,
         ERROR_INVALID_PARAMETER},
        {"negative deviation", window_.dc(), 32, 4, base, -0.1f, 0.1f, WGL_FONT_POLYGONS,
         ERROR_INVALID_PARAMETER},
        {"NaN deviation", window_.dc(), 32, 4, base, nan, 0.1f, WGL_FONT_POLYGONS,
         ERROR_INVALID_PARAMETER},
        {"negative extrusion", window_.dc(), 32, 4, base, 0, -1, WGL_FONT_POLYGONS,
         ERROR_INVALID_PARAMETER},
        {"unknown format", window_.dc(), 32, 4, base, 0, 0.1f, 2, ERROR_INVALID_PARAMETER},
    };
    GLYPHMETRICSFLOAT m[4];
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(wglUseFontOutlinesA(c.dc, c.first, c.count, c.listBase, c.deviation,
                                         c.extrusion, c.format, m))
            << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        // wglUseFontBitmapsA takes no deviation, extrusion or format, so the rows that spoil one
        // of those are left out: for it they would be valid calls. The first six rows pass this
        // test.
        if (c.format == WGL_FONT_POLYGONS && c.deviation == 0 && c.extrusion >= 0) {
            SetLastError(0);
            EXPECT_FALSE(wglUseFontBitmapsA(c.dc, c.first, c.count, c.listBase)) << c.what;
            EXPECT_EQ(GetLastError(), c.error) << c.what;
        }
    }
    EXPECT_TRUE(markersKept());

    // Inside another list's compilation, and with no context current.
    glNewList(base, GL_COMPILE);
    EXPECT_FALSE(wglUseFontOutlinesA(window_.dc(), 32, 1, base + 1, 0, 0, WGL_FONT_POLYGONS, m));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
    EXPECT_FALSE(wglUseFontBitmapsA(window_.dc(), 32, 1, base + 1));
    glEndList();
    // The compilation just ended has replaced this list with an empty one, since the refused calls
    // added nothing, so the marker is built anew before the next check.
    glNewList(base, GL_COMPILE);  // the marker again
    glTranslatef(1, 0, 0);
    glEndList();
    EXPECT_TRUE(markersKept());
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    SetLastError(0);
    EXPECT_FALSE(wglUseFontOutlinesA(window_.dc(), 32, 4, base, 0, 0.1f, WGL_FONT_POLYGONS, m));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
    EXPECT_FALSE(wglUseFontBitmapsA(window_.dc(), 32, 4, base));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
    // Bound again because markersKept and glDeleteLists need a current context.
    ASSERT_TRUE(wglMakeCurrent(window_.dc(), window_.context()));
    EXPECT_TRUE(markersKept());
    glDeleteLists(base, 4);
}

TEST_F(GlyphLists, NullMetricsAndUnselectedDCsAreFine) {
    // No font selected: the default sans face; no metrics array: none written.
    HDC screen = GetDC(0);
    ASSERT_NE(screen, nullptr);
    const GLuint base = glGenLists(kCount);
    EXPECT_TRUE(
        wglUseFontOutlinesA(screen, kFirst, kCount, base, 0.02f, 0.0f, WGL_FONT_POLYGONS, nullptr));
    EXPECT_GT(FeedbackValues(base + ('A' - kFirst)), 0);
    // Uses the same list numbers again: the bitmap lists take the place of the outline lists just
    // made.
    EXPECT_TRUE(wglUseFontBitmapsA(screen, kFirst, kCount, base));
    glDeleteLists(base, kCount);
    ReleaseDC(0, screen);
}

// ------------------------------------------------------------- bitmaps

class RasterText : public GlyphLists {
protected:
    void SetUp() override {
        GlyphLists::SetUp();
        if (IsSkipped()) return;
        glViewport(0, 0, GLWindow::kSize, GLWindow::kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel, so raster positions, advances and glyph boxes can be compared as
        // pixel numbers.
        glOrtho(0, GLWindow::kSize, 0, GLWindow::kSize, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // Builds the lists for `font` and draws `text` at (x, y) in magenta.
    Frame Draw(const LOGFONTA& font, const std::string& text, int x = 20, int y = 20) {
        Select(font);
        const GLuint base = glGenLists(kCount);
        EXPECT_TRUE(wglUseFontBitmapsA(window_.dc(), kFirst, kCount, base));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Has to come before glRasterPos2i, which takes the current colour along with the
        // position; a colour set later would not affect the bitmaps.
        glColor3f(1, 0, 1);
        glRasterPos2i(x, y);
        CallText(base, text);
        // Read right after the text, while the position still shows how far the lists have moved
        // it.
        glGetFloatv(GL_CURRENT_RASTER_POSITION, rasterAfter_);
        glDeleteLists(base, kCount);
        return GLWindow::Read();
    }

    struct Box {
        // Starts inside out, so the first lit pixel sets all four sides. A blank frame keeps maxX
        // and maxY at -1.
        int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    };
    static Box Bounds(const Frame& f) {
        Box b;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const std::uint8_t* p = f.at(x, y);
                if (!p[0] && !p[1] && !p[2]) continue;
                b.minX = std::min(b.minX, x);
                b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y);
                b.maxY = std::max(b.maxY, y);
            }
        return b;
    }

    GLfloat rasterAfter_[4]{};
};

TEST_F(RasterText, DrawsAtTheRasterPositionInTheCurrentColour) {
    const LOGFONTA font = Describe("Arial", -13, FW_BOLD);
    const Frame f = Draw(font, "Raster Text");
    ASSERT_GT(f.Count(), 100);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const std::uint8_t* p = f.at(x, y);
            if (p[0] || p[1] || p[2]) {
                // A bitmap has no partly covered pixels, so each one drawn must carry the exact
                // colour; blending at the edges would show up here.
                ASSERT_TRUE(p[0] == 255 && p[1] == 0 && p[2] == 255) << x << "," << y;
            }
        }
    const Box box = Bounds(f);
    // The text starts at x = 20, and up to 3 pixels are allowed for the first letter's left
    // bearing.
    EXPECT_GE(box.minX, 20);
    EXPECT_LE(box.minX, 23);
    EXPECT_EQ(box.minY, 20);                      // no descenders: the baseline is the bottom row
    EXPECT_NEAR(box.maxY - box.minY + 1, 10, 1);  // cap height of a 13-pixel em

    // The lists move the raster position by FreeType's advances at 13 pixels.
    auto lock = fonts::FontLock();
    const fonts::ResolvedFace r = fonts::ResolveFace(font);
    // A width of 0 means the same as the height, which gives the 13-pixel em asked for by the
    // height of -13.
    ASSERT_EQ(FT_Set_Pixel_Sizes(r.face, 0, 13), 0);
    double advance = 0;
    for (char c : std::string("Raster Text")) {
        ASSERT_EQ(FT_Load_Char(r.face, FT_ULong(c), FT_LOAD_TARGET_MONO), 0);
        // FreeType gives advances in 64ths of a pixel: 448 is 7 pixels. They are loaded for the
        // monochrome target, as hinting can change the advance.
        advance += r.face->glyph->advance.x / 64.0;
    }
    EXPECT_FLOAT_EQ(rasterAfter_[0], float(20 + advance));
    EXPECT_FLOAT_EQ(rasterAfter_[1], 20.0f);
    EXPECT_LT(box.maxX, 20 + advance);
}

TEST_F(RasterText, NegativeHeightIsTheEmPositiveTheCell) {
    // Height in rows of a drawn 'H', which has no part below the baseline, so it measures the
    // capitals at the given lfHeight.
    auto capHeight = [&](LONG height) {
        const Box b = Bounds(Draw(Describe("Arial", height, FW_BOLD), "H"));
        return b.maxY - b.minY + 1;
    };
    const int em40 = capHeight(-40), cell40 = capHeight(40);
    auto lock = fonts::FontLock();
    const fonts::ResolvedFace r = fonts::ResolveFace(Describe("Arial", -40, FW_BOLD));
    ASSERT_EQ(FT_Load_Char(r.face, 'H', FT_LOAD_NO_SCALE), 0);
    const double em = r.face->units_per_EM;
    const double cap = r.face->glyph->metrics.height / em;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(r.face, FT_SFNT_OS2));
    ASSERT_NE(os2, nullptr);
    // The height of the cell in ems. A positive lfHeight is the cell's, so the em shrinks by this
    // factor: with a cell of 1.25 ems, 40 pixels leave an em of 32.
    const double cell = (os2->usWinAscent + os2->usWinDescent) / em;
    EXPECT_NEAR(em40, cap * 40, 1.5);
    EXPECT_NEAR(cell40, cap * 40 / cell, 1.5);
    EXPECT_LT(cell40, em40);
}

TEST_F(RasterText, LeavesThePixelStoreAsItFoundIt) {
    const LOGFONTA font = Describe("Arial", -13, FW_BOLD);
    const Frame clean = Draw(font, "Raster Text");
    // Values other than GL's defaults, each of which would garble a one-bit bitmap if it were in
    // force while the lists are compiled.
    const GLint set[][2] = {{GL_UNPACK_ALIGNMENT, 8},   {GL_UNPACK_LSB_FIRST, GL_TRUE},
                            {GL_UNPACK_ROW_LENGTH, 7},  {GL_UNPACK_SKIP_ROWS, 2},
                            {GL_UNPACK_SKIP_PIXELS, 3}, {GL_UNPACK_SWAP_BYTES, GL_TRUE}};
    for (const auto& s : set) glPixelStorei(GLenum(s[0]), s[1]);
    // Builds and draws with these settings in force; the loop below then finds them unchanged,
    // which shows that the call put them back.
    const Frame odd = Draw(font, "Raster Text");
    for (const auto& s : set) {
        GLint value = -1;
        glGetIntegerv(GLenum(s[0]), &value);
        EXPECT_EQ(value, s[1]) << std::hex << s[0];
    }
    // The lists were built with the state they need, whatever the caller's.
    EXPECT_TRUE(clean == odd);
    // GL's default values, so the context is left as it was before the test changed it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
}

TEST_F(RasterText, StylesTheFileLacksAreSynthesised) {
    // Z003 has one face, medium italic: asked bold, its strokes get wider.
    const fonts::FontChoice bold = fonts::LookupFont(Describe("Z003", -40, FW_BOLD, true));
    // Without the font another family would be chosen, one that may have a bold face of its own,
    // and nothing would need synthesising.
    if (bold.family != "Z003") GTEST_SKIP() << "Z003 not installed";
    const int regular = Draw(Describe("Z003", -40, FW_NORMAL, true), "Illi").Count();
    const int emboldened = Draw(Describe("Z003", -40, FW_BOLD, true), "Illi").Count();
    // The same letters at the same size, so more pixels mean wider strokes. From 1000 regular
    // pixels the bold text needs more than 1150.
    EXPECT_GT(emboldened, regular * 1.15);
}

TEST_F(RasterText, GlyphsTheFontLacksAdvanceAndLeaveNoError) {
    // The whole 8-bit range: Arial's look-alike lacks 0-31, 127 and some of
    // 128-159, and the space has an empty bitmap. Each list moves the raster
    // position by the glyph's advance, .notdef's where the font has none.
    const LOGFONTA font = Describe("Arial", -13, FW_BOLD);
    Select(font);
    // Empties the error flags first, so the GL_NO_ERROR expected after the call speaks for that
    // call alone.
    while (glGetError() != GL_NO_ERROR) {}
    const GLuint base = glGenLists(256);
    ASSERT_TRUE(wglUseFontBitmapsA(window_.dc(), 0, 256, base));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    auto lock = fonts::FontLock();
    const fonts::ResolvedFace r = fonts::ResolveFace(font);
    ASSERT_EQ(FT_Set_Pixel_Sizes(r.face, 0, 13), 0);
    // Glyph 0 is .notdef, loaded at the same size and target as the others so that its advance is
    // comparable.
    ASSERT_EQ(FT_Load_Glyph(r.face, 0, FT_LOAD_TARGET_MONO), 0);
    const double notdef = r.face->glyph->advance.x / 64.0;
    ASSERT_GT(notdef, 0.0);
    int missing = 0;
    // A mix of control codes, the space and codes above 127. At least four of the seven have to be
    // missing, or the .notdef case would hardly be tested.
    for (unsigned code : {0u, 9u, 31u, 32u, 127u, 129u, 141u}) {
        const FT_UInt index = FT_Get_Char_Index(r.face, code);
        if (index == 0) ++missing;
        double advance = notdef;
        if (index != 0) {
            ASSERT_EQ(FT_Load_Glyph(r.face, index, FT_LOAD_TARGET_MONO), 0);
            advance = r.face->glyph->advance.x / 64.0;
        }
        glRasterPos2i(20, 20);
        // These lists start at code 0 rather than kFirst, so the code is added to the base as it
        // is.
        glCallList(base + code);
        GLfloat after[4];
        glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
        EXPECT_FLOAT_EQ(after[0], float(20 + advance)) << "code " << code;
        EXPECT_FLOAT_EQ(after[1], 20.0f) << "code " << code;
    }
    EXPECT_GE(missing, 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteLists(base, 256);
}

TEST_F(RasterText, ScriptAndSerifLookAlikesDraw) {
    // The scene's fonts, whatever the machine has for them.
    EXPECT_GT(Draw(Describe("Brush Script MT", -9, FW_NORMAL, true), "Raster Text").Count(), 20);
    EXPECT_GT(Draw(Describe("Bodoni Bd BT", -13, FW_NORMAL), "Raster Text").Count(), 50);
    // A family that does not exist must still resolve to some face that draws.
    EXPECT_GT(Draw(Describe("No Such Family Qwzx", -13, FW_NORMAL), "Raster Text").Count(), 50);
}

}  // namespace
