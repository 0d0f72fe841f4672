// The binding's outline glyph generator against FTGL, measured side by side
// in one run on the same font file: building the panel's default outline
// font (codes 32 to 127, polygons, extrusion 0.1, deviation 0; "Arial" bold,
// whatever file the lookup gives for it) as display lists, and drawing
// "POLYVIEW" lit and extruded with those lists. FTGL builds the same glyphs
// with an FTExtrudeFont using display lists, at a 72-pixel face size drawn
// scaled by 1/72 so both cover the same pixels.
//
// Counters: ours_ms / ftgl_ms per build and ours_us / ftgl_us per drawn frame
// (each frame finished with glFinish; one line of text as the scene draws it,
// and fifty), ratio = ours / FTGL (goals: build at most 0.5, draw at most
// 0.8), with each side's CPU time, and the triangles each makes for
// "POLYVIEW" as the GL hands them back in feedback mode (ours including the
// few of GLU's face triangles whose corners lie in a line;
// ours_drawn_triangles without, from the geometry).
//
// Floors, timed in the same iterations: floor_ms, the driver compiling the
// lists from the very vertex stream our build hands it, recorded beforehand
// (no reading, tessellation or extrusion), and floor_us, drawing the same
// triangles from lists compiled from client arrays; floor_ratio = floor /
// FTGL and ours_over_floor = ours / floor. Run under a display
// (scripts/with-display.sh).
#include <benchmark/benchmark.h>

#include <FTGL/ftgl.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gl_test_window.h"
#include "glyphs/font_charset.h"
#include "glyphs/font_faces.h"
#include "glyphs/font_lookup.h"
#include "glyphs/glyph_gl_lists.h"
#include "glyphs/glyph_outline_builder.h"
#include "platform/platform.h"
#include "platform/winapi.h"
#include "side_by_side.h"

using namespace winapi;

namespace {

constexpr int kWidth = 278;
constexpr int kHeight = 242;
constexpr DWORD kFirst = 32;
constexpr DWORD kCount = 96;
constexpr float kExtrusion = 0.1f;
constexpr unsigned kFtglSize = 72;  // FTGL's face size in pixels; its em is drawn as 1.0
const std::string kText = "POLYVIEW";

using Clock = std::chrono::steady_clock;

LOGFONTA DefaultOutlineFont() {
    LOGFONTA font{};
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Arial");
    font.lfHeight = -9;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = ANSI_CHARSET;
    return font;
}

// The shared GL test window at the scene panel's size, with the outline font
// selected into its device context. The font outlives the window's DC.
class GLWindow {
public:
    GLWindow() : window_(kWidth, kHeight) {
        if (!window_.ready()) return;
        const LOGFONTA description = DefaultOutlineFont();
        font_.handle = CreateFontIndirectA(&description);
        SelectObject(window_.dc(), font_.handle);
    }

    bool ready() const { return window_.ready(); }
    HDC dc() const { return window_.dc(); }

private:
    struct Font {
        HFONT handle = nullptr;
        ~Font() {
            if (handle) DeleteObject(handle);
        }
    };
    Font font_;
    gl_test::GLWindow window_;
};

std::string FontFile() { return glyphs::LookupFont(DefaultOutlineFont()).file; }

std::string AllCodes() {
    std::string codes;
    for (DWORD c = kFirst; c < kFirst + kCount; ++c) codes += char(c);
    return codes;
}

GLuint BuildOurs(HDC dc, std::vector<GLYPHMETRICSFLOAT>& metrics) {
    const GLuint base = glGenLists(kCount);
    wglUseFontOutlinesA(dc, kFirst, kCount, base, 0.0f, kExtrusion, WGL_FONT_POLYGONS,
                        metrics.data());
    return base;
}

std::unique_ptr<FTExtrudeFont> BuildFtgl(const std::string& file, bool lists = true) {
    auto font = std::make_unique<FTExtrudeFont>(file.c_str());
    if (font->Error()) return nullptr;
    font->FaceSize(kFtglSize);
    font->Depth(kExtrusion * kFtglSize);
    font->UseDisplayList(lists);
    font->Advance(AllCodes().c_str());  // makes every glyph and its list
    return font;
}

// A lit, depth-tested view of the text, `width` em wide, centred.
void BeginFrame(float width) {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float half = width * 0.6f;
    glOrtho(-half, half, -half * kHeight / kWidth, half * kHeight / kWidth, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat light[] = {0.3f, 0.5f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glRotatef(30, 0, 1, 0);
    glRotatef(20, 1, 0, 0);
    glTranslatef(-width / 2, -0.35f, 0);
}

// The text `lines` times, each line a little further back.
void DrawOurs(GLuint base, float width, int lines) {
    BeginFrame(width);
    glPushAttrib(GL_LIST_BIT | GL_POLYGON_BIT);
    glListBase(base - kFirst);
    for (int i = 0; i < lines; ++i) {
        glPushMatrix();
        glTranslatef(0, 0, -0.01f * i);
        glCallLists(GLsizei(kText.size()), GL_UNSIGNED_BYTE, kText.data());
        glPopMatrix();
    }
    glPopAttrib();
    glFinish();
}

void DrawFtgl(FTExtrudeFont& font, float width, int lines) {
    BeginFrame(width);
    glScalef(1.0f / kFtglSize, 1.0f / kFtglSize, 1.0f / kFtglSize);
    for (int i = 0; i < lines; ++i) {
        glPushMatrix();
        glTranslatef(0, 0, -0.01f * kFtglSize * i);
        font.Render(kText.c_str());
        glPopMatrix();
    }
    glFinish();
}

// Triangles the drawing makes, counted the same way for both sides from
// the polygons the GL hands back in feedback mode: a polygon of n corners is
// n - 2 triangles, so a quad counts as the two triangles it is (the count of
// generated primitives takes a quad as one). -1 when the feedback buffer
// overflows.
template <typename Draw>
double Triangles(Draw draw) {
    std::vector<GLfloat> buffer(1 << 22);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint values = glRenderMode(GL_RENDER);
    if (values < 0) return -1;
    double triangles = 0;
    for (GLint i = 0; i < values;) {
        const auto token = GLint(buffer[std::size_t(i)]);
        if (token == GL_POLYGON_TOKEN) {
            const auto corners = GLint(buffer[std::size_t(i) + 1]);
            triangles += corners - 2;
            i += 2 + 3 * corners;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 1 + 2 * 3;
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN ||
                   token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
            i += 1 + 3;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 2;
        } else {
            return -1;
        }
    }
    return triangles;
}

// Triangles of our "POLYVIEW" that cover some area, from the geometry: the GL
// count also holds the few of GLU's face triangles whose corners lie in a line.
double OurDrawnTriangles() {
    auto lock = glyphs::FontLock();
    const glyphs::ResolvedFace resolved = glyphs::ResolveFace(DefaultOutlineFont());
    glyphs::FaceTessellator tessellator;
    double drawn = 0;
    for (char c : kText) {
        glyphs::OutlineGlyph g;
        if (!glyphs::BuildOutlineGlyph(resolved.face, FT_Get_Char_Index(resolved.face, FT_ULong(c)),
                                       0.0, kExtrusion, true, resolved.style, tessellator, &g))
            continue;
        for (const auto& t : glyphs::TriangleIndices(g.mesh.primitives)) {
            const glyphs::MeshVertex &a = g.mesh.vertices[t[0]], &b = g.mesh.vertices[t[1]],
                                     &d = g.mesh.vertices[t[2]];
            const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
            const double vx = d.x - a.x, vy = d.y - a.y, vz = d.z - a.z;
            if (uy * vz - uz * vy != 0 || uz * vx - ux * vz != 0 || ux * vy - uy * vx != 0) ++drawn;
        }
    }
    return drawn;
}

// The glyphs of the default outline font as the build makes them (read,
// flattened, tessellated and extruded the same way), made once so that the
// floors below measure the driver alone. `found` is false for a code the font
// lacks, whose list only advances by `missing`.
struct PreparedFont {
    std::vector<glyphs::OutlineGlyph> glyphs;
    std::vector<bool> found;
    GLYPHMETRICSFLOAT missing{};
};

PreparedFont PrepareGlyphs() {
    PreparedFont font;
    font.glyphs.resize(kCount);
    font.found.assign(kCount, false);
    auto lock = glyphs::FontLock();
    const LOGFONTA description = DefaultOutlineFont();
    const glyphs::ResolvedFace resolved = glyphs::ResolveFace(description);
    if (!resolved.face) return font;
    font.missing = glyphs::MissingGlyphMetrics(resolved.face);
    glyphs::FaceTessellator tessellator;
    for (DWORD i = 0; i < kCount; ++i) {
        const FT_UInt index =
            glyphs::GlyphForCode(resolved.face, description.lfCharSet, kFirst + i);
        font.found[i] =
            index != 0 && glyphs::BuildOutlineGlyph(resolved.face, index, 0.0, kExtrusion, true,
                                                    resolved.style, tessellator, &font.glyphs[i]);
    }
    return font;
}

// The build's floor: the lists compiled from the vertex stream the build
// hands the driver (the same emission code over glyphs made beforehand), so
// that nothing but the driver's list compiler runs.
GLuint CompileRecorded(const PreparedFont& font) {
    const GLuint base = glGenLists(kCount);
    for (DWORD i = 0; i < kCount; ++i) {
        if (font.found[i])
            glyphs::CompileOutlineGlyph(base + i, font.glyphs[i], true);
        else
            glyphs::CompileAdvanceOnly(base + i, font.missing.gmfCellIncX);
    }
    return base;
}

// The draw's floor: lists of the same triangles with the same normals, each
// glyph's compiled from one glDrawArrays over client arrays, the cheapest list
// the compatibility context replays: an indexed glDrawElements over shared
// vertices, and glBegin/glEnd, drew no faster on Mesa.
GLuint CompileFromArrays(const PreparedFont& font) {
    const GLuint base = glGenLists(kCount);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    for (DWORD i = 0; i < kCount; ++i) {
        const GLuint list = base + i;
        if (!font.found[i]) {
            glyphs::CompileAdvanceOnly(list, font.missing.gmfCellIncX);
            continue;
        }
        const glyphs::OutlineGlyph& g = font.glyphs[i];
        const std::vector<glyphs::MeshVertex>& v = g.mesh.vertices;
        glNewList(list, GL_COMPILE);
        glFrontFace(GL_CCW);
        if (!v.empty()) {
            glVertexPointer(3, GL_FLOAT, sizeof(glyphs::MeshVertex), &v[0].x);
            glNormalPointer(GL_FLOAT, sizeof(glyphs::MeshVertex), &v[0].nx);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(v.size()));
        }
        glTranslatef(g.metrics.gmfCellIncX, g.metrics.gmfCellIncY, 0.0f);
        glEndList();
    }
    glPopClientAttrib();
    return base;
}

// Triangles every list of `base` makes in feedback mode, one list at a time.
double AllListsTriangles(GLuint base) {
    double sum = 0;
    for (DWORD i = 0; i < kCount; ++i)
        sum += Triangles([&] {
            glPushMatrix();
            glCallList(base + i);
            glPopMatrix();
        });
    return sum;
}

// One side's mean wall and CPU time per iteration, beside a SideBySide.
class Floor {
public:
    void Add(const bench::Stamp& start, const bench::Stamp& end) {
        wall_ += end.wall - start.wall;
        cpu_ += end.cpu - start.cpu;
    }
    // "floor_<unit>", "floor_cpu", "floor_ratio" (floor / peer, wall) and
    // "ours_over_floor" (wall), from the counters SideBySide has set.
    template <typename Period>
    void Report(benchmark::State& state, const char* name, const char* oursName,
                const char* peerName) const {
        const double iterations = static_cast<double>(state.iterations());
        const double wall = std::chrono::duration<double, Period>(wall_).count() / iterations;
        state.counters[name] = wall;
        state.counters["floor_cpu"] =
            std::chrono::duration<double, Period>(cpu_).count() / iterations;
        state.counters["floor_ratio"] = wall / state.counters[peerName];
        state.counters["ours_over_floor"] = state.counters[oursName] / wall;
    }

private:
    std::chrono::steady_clock::duration wall_{};
    std::chrono::nanoseconds cpu_{};
};

void BM_BuildOutlineFontAgainstFTGL(benchmark::State& state) {
    GLWindow window;
    const std::string file = FontFile();
    if (!window.ready() || file.empty()) {
        state.SkipWithError("no OpenGL window or no font on this machine");
        return;
    }
    std::vector<GLYPHMETRICSFLOAT> metrics(kCount);
    // The floor replays what our build hands the driver: check that its
    // lists draw what ours do.
    const PreparedFont prepared = PrepareGlyphs();
    {
        const GLuint ours = BuildOurs(window.dc(), metrics);
        const GLuint recorded = CompileRecorded(prepared);
        const double triangles = AllListsTriangles(ours);
        const bool same = triangles > 0 && triangles == AllListsTriangles(recorded);
        glDeleteLists(ours, kCount);
        glDeleteLists(recorded, kCount);
        if (!same) {
            state.SkipWithError("the recorded vertex stream draws other triangles than the build");
            return;
        }
    }
    bench::SideBySide times;
    Floor floor;
    for (auto _ : state) {
        const auto t0 = bench::Now();
        const GLuint base = BuildOurs(window.dc(), metrics);
        const auto t1 = bench::Now();
        auto font = BuildFtgl(file);
        const auto t2 = bench::Now();
        if (!font) {
            state.SkipWithError("FTGL cannot open the font file");
            break;
        }
        const GLuint recorded = CompileRecorded(prepared);
        const auto t3 = bench::Now();
        glDeleteLists(base, kCount);
        glDeleteLists(recorded, kCount);
        font.reset();
        times.Add(state, t0, t1, t2);
        floor.Add(t2, t3);
    }
    times.Report<std::milli>(state, "ours_ms", "ftgl_ms");
    floor.Report<std::milli>(state, "floor_ms", "ours_ms", "ftgl_ms");
}
BENCHMARK(BM_BuildOutlineFontAgainstFTGL)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DrawPolyviewAgainstFTGL(benchmark::State& state) {
    GLWindow window;
    const std::string file = FontFile();
    if (!window.ready() || file.empty()) {
        state.SkipWithError("no OpenGL window or no font on this machine");
        return;
    }
    std::vector<GLYPHMETRICSFLOAT> metrics(kCount);
    const GLuint base = BuildOurs(window.dc(), metrics);
    auto font = BuildFtgl(file);
    if (!font) {
        state.SkipWithError("FTGL cannot open the font file");
        glDeleteLists(base, kCount);
        return;
    }
    const int lines = int(state.range(0));
    float width = 0;
    for (unsigned char c : kText) width += metrics[c - kFirst].gmfCellIncX;
    state.counters["ours_triangles"] = Triangles([&] { DrawOurs(base, width, 1); });
    // FTGL's lists mix quad strips and triangles in one list, which Mesa's
    // feedback replay crashes on; the same glyphs drawn without lists count.
    if (auto direct = BuildFtgl(file, false))
        state.counters["ftgl_triangles"] = Triangles([&] { DrawFtgl(*direct, width, 1); });
    state.counters["ours_drawn_triangles"] = OurDrawnTriangles();
    const GLuint arrays = CompileFromArrays(PrepareGlyphs());
    if (Triangles([&] { DrawOurs(arrays, width, 1); }) != state.counters["ours_triangles"]) {
        state.SkipWithError("the floor's lists draw other triangles than ours");
        glDeleteLists(base, kCount);
        glDeleteLists(arrays, kCount);
        return;
    }
    for (int i = 0; i < 10; ++i) {
        DrawOurs(base, width, lines);
        DrawFtgl(*font, width, lines);
        DrawOurs(arrays, width, lines);
    }

    bench::SideBySide times;
    Floor floor;
    for (auto _ : state) {
        const auto t0 = bench::Now();
        DrawOurs(base, width, lines);
        const auto t1 = bench::Now();
        DrawFtgl(*font, width, lines);
        const auto t2 = bench::Now();
        DrawOurs(arrays, width, lines);
        const auto t3 = bench::Now();
        times.Add(state, t0, t1, t2);
        floor.Add(t2, t3);
    }
    times.Report<std::micro>(state, "ours_us", "ftgl_us");
    floor.Report<std::micro>(state, "floor_us", "ours_us", "ftgl_us");
    glDeleteLists(base, kCount);
    glDeleteLists(arrays, kCount);
}
// One line as the scene draws it, and fifty, where the text itself outweighs
// clearing and finishing the frame.
BENCHMARK(BM_DrawPolyviewAgainstFTGL)
    ->Arg(1)
    ->Arg(50)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
