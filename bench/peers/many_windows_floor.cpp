// The floor under the many-windows and memory benchmarks: the least a program
// does to animate the same scene windows, written on Xlib and GLX with no
// toolkit. Each window is a plain X window of the scene panel's size
// (278 x 242) with a GLX context of its own, sharing display lists and
// textures with the first window's (or, with --one-context, one context bound
// to each window in turn). Every 100 ms, as the scene window's timer asks, a
// window turns its scene 5 degrees and draws the scene's default frame: the
// lit sphere (a GLU quadric made each frame), the extruded "POLYVIEW" and the
// raster "Raster Text" from display lists the glyph engine compiles for the
// scene's two fonts, as the panel's font services compile them; then it
// swaps. The earth texture is read and uploaded once for all windows, as the
// scene windows share it, and left unused, as a new scene window leaves it.
// Timers are rescheduled as Qt reschedules its own: one interval after the
// tick was due, or after the moment it ran when it ran later than that.
//
//   many_windows_floor --windows=N [--one-context] [--warm-up-ms=1000] [--measure-ms=4000]
//     lays N windows side by side, lets them animate, then prints "key value"
//     lines: fps_min, fps_mean, on_time, cpu_cores, x_cpu_cores,
//     cpu_ms_per_frame, as the many-windows benchmark counts them, and
//     swap_share, the share of the time its one thread spent in the swaps
//   many_windows_floor --memory=N
//     one window drawn, then N more: one_window, per_window and
//     per_window_trimmed (after malloc_trim), resident MiB
//
// Run in a folder that holds earth.bmp, under a display.
#include <malloc.h>
#include <poll.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../process_usage.h"
#include "glyphs/font_charset.h"
#include "glyphs/font_faces.h"
#include "glyphs/font_lookup.h"
#include "glyphs/glyph_bitmap.h"
#include "glyphs/glyph_gl_lists.h"
#include "glyphs/glyph_outline_builder.h"
#include "glyphs/glyph_tessellator.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 278, kHeight = 242;  // the scene panel's designed size
constexpr auto kTick = std::chrono::milliseconds(100);
constexpr double kLateSeconds = 0.15;
constexpr float kTurnPerTick = 5.0f;
constexpr const char* kText3D = "POLYVIEW";
constexpr const char* kText2D = "Raster Text";
constexpr int kFirstGlyph = 32, kGlyphs = 96;  // the panel's default blocks
constexpr float kExtrusion = 0.1f;
constexpr std::uint8_t kTextureAlpha = 128;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

winapi::LOGFONTA Font(const char* face, winapi::LONG height, bool italic) {
    winapi::LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = winapi::FW_NORMAL;
    font.lfItalic = italic ? 1 : 0;
    font.lfCharSet = winapi::DEFAULT_CHARSET;
    std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
    return font;
}

// The scene's two fonts as the panel builds them: its outline font (Brush
// Script MT, 7 points, italic; flattened to one font unit, extruded 0.1 em)
// and its bitmap font (Bodoni Bd BT, 10 points: 13 pixels), codes 32 to 127,
// compiled into the current context.
struct SceneFonts {
    GLuint outlineBase = 0, bitmapBase = 0;
    std::vector<winapi::GLYPHMETRICSFLOAT> metrics;

    bool Build() {
        auto lock = glyphs::FontLock();
        const glyphs::ResolvedFace outline = glyphs::ResolveFace(Font("Brush Script MT", -9, true));
        if (outline.face == nullptr) return false;
        outlineBase = glGenLists(kGlyphs);
        metrics.resize(kGlyphs);
        const winapi::GLYPHMETRICSFLOAT missing = glyphs::MissingGlyphMetrics(outline.face);
        glyphs::FaceTessellator tessellator;
        for (int i = 0; i < kGlyphs; ++i) {
            glyphs::OutlineGlyph glyph;
            const FT_UInt index = glyphs::GlyphForCode(outline.face, winapi::DEFAULT_CHARSET,
                                                       static_cast<unsigned>(kFirstGlyph + i));
            if (index != 0 &&
                glyphs::LoadOutlineGlyph(outline.face, index, 0.0, outline.style, &glyph)) {
                glyphs::FillOutlineGlyph(kExtrusion, tessellator, &glyph);
                glyphs::CompileOutlineGlyph(outlineBase + i, glyph, true);
                metrics[i] = glyph.metrics;
            } else {
                glyphs::CompileAdvanceOnly(outlineBase + i, missing.gmfCellIncX);
                metrics[i] = missing;
            }
        }

        const winapi::LOGFONTA bitmapFont = Font("Bodoni Bd BT", -13, false);
        const glyphs::ResolvedFace bitmap = glyphs::ResolveFace(bitmapFont);
        if (bitmap.face == nullptr ||
            !glyphs::SetPixelSize(bitmap.face, bitmapFont.lfHeight, bitmapFont.lfWidth))
            return false;
        bitmapBase = glGenLists(kGlyphs);
        const glyphs::BitmapUnpackState unpack;
        const glyphs::BitmapGlyph missingBitmap = glyphs::MissingBitmapGlyph(bitmap.face);
        for (int i = 0; i < kGlyphs; ++i) {
            glyphs::BitmapGlyph glyph;
            const FT_UInt index = glyphs::GlyphForCode(bitmap.face, winapi::DEFAULT_CHARSET,
                                                       static_cast<unsigned>(kFirstGlyph + i));
            const bool built =
                index != 0 && glyphs::RenderBitmapGlyph(bitmap.face, index, bitmap.style, &glyph);
            glyphs::CompileBitmapGlyph(bitmapBase + i, built ? glyph : missingBitmap);
        }
        return true;
    }

    // The 3D text's size as the panel measures it: the advances of all but
    // the last character plus the last one's black box; the extrusion deep.
    void TextSize(const char* text, double size[3]) const {
        size[0] = size[1] = 0.0;
        size[2] = kExtrusion;
        const std::size_t n = std::strlen(text);
        for (std::size_t i = 0; i < n; ++i) {
            const auto& m = metrics[static_cast<unsigned char>(text[i]) - kFirstGlyph];
            size[0] += i + 1 == n ? m.gmfBlackBoxX : m.gmfCellIncX;
            size[1] += i + 1 == n ? m.gmfBlackBoxY : m.gmfCellIncY;
        }
    }
};

// earth.bmp (an uncompressed 24-bit BMP) as the scene uploads it: RGBA, rows
// bottom first, alpha 128. Empty when the file is missing or of another kind.
struct Texture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

std::uint32_t Le(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

Texture ReadEarth(const char* path) {
    Texture t;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return t;
    const std::uint32_t offset = Le(&file[10], 4);
    const auto width = static_cast<std::int32_t>(Le(&file[18], 4));
    const auto height = static_cast<std::int32_t>(Le(&file[22], 4));
    const std::uint32_t bits = Le(&file[28], 2), compression = Le(&file[30], 4);
    if (bits != 24 || compression != 0 || width <= 0 || height <= 0 || width > 16384 ||
        height > 16384)
        return t;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    if (offset + stride * static_cast<std::size_t>(height) > file.size()) return t;
    t.width = width;
    t.height = height;
    t.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = &file[offset + stride * static_cast<std::size_t>(y)];
        unsigned char* out = &t.rgba[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x, row += 3, out += 4) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
            out[3] = kTextureAlpha;
        }
    }
    return t;
}

struct Window {
    ::Window window = 0;
    GLXWindow drawable = 0;
    GLXContext context = nullptr;  // null: the shared one
    float angle = 0.0f;
    bool mapped = false;
    Clock::time_point due;
    std::vector<Clock::time_point> ticks;
};

class Floor {
public:
    Floor(Display* display, bool oneContext) : display_(display), oneContext_(oneContext) {}
    ~Floor() {
        glXMakeContextCurrent(display_, 0, 0, nullptr);
        for (auto& w : windows_) {
            if (w.context != nullptr && w.context != shared_)
                glXDestroyContext(display_, w.context);
            glXDestroyWindow(display_, w.drawable);
            XDestroyWindow(display_, w.window);
        }
        if (shared_ != nullptr) glXDestroyContext(display_, shared_);
    }
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    // A double-buffered RGBA window configuration with a depth buffer, as the
    // scene's pixel format asks.
    bool Choose() {
        const int attributes[] = {GLX_X_RENDERABLE,
                                  True,
                                  GLX_DRAWABLE_TYPE,
                                  GLX_WINDOW_BIT,
                                  GLX_RENDER_TYPE,
                                  GLX_RGBA_BIT,
                                  GLX_DOUBLEBUFFER,
                                  True,
                                  GLX_RED_SIZE,
                                  8,
                                  GLX_GREEN_SIZE,
                                  8,
                                  GLX_BLUE_SIZE,
                                  8,
                                  GLX_DEPTH_SIZE,
                                  24,
                                  None};
        int count = 0;
        GLXFBConfig* configs =
            glXChooseFBConfig(display_, DefaultScreen(display_), attributes, &count);
        if (configs == nullptr || count == 0) return false;
        config_ = configs[0];
        XFree(configs);
        return true;
    }

    // Opens one more window at the next place of the grid; the first one also
    // builds the fonts and uploads the texture. False when GLX refuses.
    bool Open() {
        XVisualInfo* visual = glXGetVisualFromFBConfig(display_, config_);
        if (visual == nullptr) return false;
        const ::Window root = RootWindow(display_, visual->screen);
        XSetWindowAttributes set{};
        set.colormap = XCreateColormap(display_, root, visual->visual, AllocNone);
        set.event_mask = ExposureMask | StructureNotifyMask;
        set.border_pixel = 0;
        const int columns = std::max(1, DisplayWidth(display_, visual->screen) / kWidth);
        const int i = static_cast<int>(windows_.size());
        Window w;
        w.window = XCreateWindow(display_, root, (i % columns) * kWidth, (i / columns) * kHeight,
                                 kWidth, kHeight, 0, visual->depth, InputOutput, visual->visual,
                                 CWColormap | CWEventMask | CWBorderPixel, &set);
        XFree(visual);
        w.drawable = glXCreateWindow(display_, config_, w.window, nullptr);
        GLXContext context = oneContext_ ? shared_ : nullptr;
        if (context == nullptr) {
            context =
                glXCreateNewContext(display_, config_, GLX_RGBA_TYPE,
                                    windows_.empty() ? nullptr : windows_.front().context, True);
            if (context == nullptr) return false;
            if (oneContext_) shared_ = context;
        }
        w.context = context;
        XMapWindow(display_, w.window);
        windows_.push_back(w);
        if (!glXMakeContextCurrent(display_, w.drawable, w.drawable, context)) return false;
        // The shared context is set up once; the state of each context of its own.
        if (!oneContext_ || windows_.size() == 1) SetUp();
        if (windows_.size() == 1) {
            if (!fonts_.Build()) {
                std::fprintf(stderr, "the scene's fonts could not be built\n");
                return false;
            }
            const Texture earth = ReadEarth("earth.bmp");
            if (earth.rgba.empty()) {
                std::fprintf(stderr, "earth.bmp: missing, or not an uncompressed 24-bit BMP\n");
                return false;
            }
            glGenTextures(1, &texture_);
            glBindTexture(GL_TEXTURE_2D, texture_);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexImage2D(GL_TEXTURE_2D, 0, 4, earth.width, earth.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, earth.rgba.data());
        } else if (!oneContext_) {
            // The shared texture, bound with the scene's parameters.
            glBindTexture(GL_TEXTURE_2D, texture_);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
        return true;
    }

    // Handles the events waiting; true once every window is mapped.
    bool HandleEvents() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != MapNotify) continue;
            for (auto& w : windows_)
                if (w.window == event.xmap.window) w.mapped = true;
        }
        return std::all_of(windows_.begin(), windows_.end(),
                           [](const Window& w) { return w.mapped; });
    }

    // Waits until every window is mapped (at most `ms`), then draws each once.
    bool Show(int ms) {
        XFlush(display_);
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!HandleEvents()) {
            if (Clock::now() > end) return false;
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, 10);
        }
        for (auto& w : windows_) Draw(w);
        return true;
    }

    // Runs the windows' timers for `ms`; records the ticks when `record`.
    void Animate(int ms, bool record) {
        const auto start = Clock::now();
        const auto end = start + std::chrono::milliseconds(ms);
        for (auto& w : windows_) {
            w.ticks.clear();
            if (w.due < start) w.due = start + kTick;
        }
        for (;;) {
            // The ticks due now run in one pass, as Qt runs its timers.
            const auto now = Clock::now();
            if (now >= end) break;
            for (auto& w : windows_) {
                if (w.due > now) continue;
                w.angle += kTurnPerTick;
                Draw(w);
                if (record) w.ticks.push_back(Clock::now());
                w.due += kTick;
                if (w.due <= now) w.due = now + kTick;
            }
            HandleEvents();
            auto next = end;
            for (const auto& w : windows_) next = std::min(next, w.due);
            const auto wait =
                std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
            if (wait.count() > 0) {
                pollfd fd{ConnectionNumber(display_), POLLIN, 0};
                poll(&fd, 1, static_cast<int>(wait.count()));
            }
        }
    }

    std::vector<Window>& windows() { return windows_; }
    // Time spent in glXSwapBuffers, which waits for the rasteriser's threads
    // to finish the frame before it is put on the window.
    Clock::duration& swapTime() { return swapTime_; }

private:
    // The scene's set-up of a context: projection, depth test, solid flat
    // faces, antialiased lines, one light of the scene's colours.
    void SetUp() {
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, static_cast<double>(kWidth) / kHeight, 1.0, 20.0);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDrawBuffer(GL_BACK);
        glEnable(GL_DEPTH_TEST);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glShadeModel(GL_FLAT);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        glLineWidth(1.5f);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_NORMALIZE);
        glClearDepth(1.0);
        const GLfloat silver[4] = {0.752941f, 0.752941f, 0.752941f, 1.0f};
        const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
        const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glLightfv(GL_LIGHT0, GL_AMBIENT, silver);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
        glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    }

    // The scene's frame: black, the aqua sphere, the 3D text above it, the
    // raster text unlit at the top left; then the swap.
    void Draw(Window& w) {
        glXMakeContextCurrent(display_, w.drawable, w.drawable, w.context);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushMatrix();
        glTranslated(0.0, -0.5, -4.0);
        glRotatef(w.angle, 0.0f, 1.0f, 0.0f);
        glRotatef(0.0f, 1.0f, 0.0f, 0.0f);
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        glScalef(1.0f, 1.0f, 1.0f);
        glColor4f(0.0f, 1.0f, 1.0f, 1.0f);
        if (GLUquadric* sphere = gluNewQuadric()) {
            gluQuadricDrawStyle(sphere, GLU_FILL);
            gluQuadricNormals(sphere, GLU_SMOOTH);
            gluSphere(sphere, 1.0, 20, 20);
            gluDeleteQuadric(sphere);
        }
        glPopMatrix();

        glPushMatrix();
        const GLint planeS[4] = {1, 0, 0, 0}, planeT[4] = {0, 1, 0, 0};
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGeniv(GL_S, GL_OBJECT_PLANE, planeS);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGeniv(GL_T, GL_OBJECT_PLANE, planeT);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glTranslated(0.0, 1.0, -4.0);
        glRotatef(w.angle, 0.0f, 1.0f, 0.0f);
        glRotatef(0.0f, 1.0f, 0.0f, 0.0f);
        glScalef(1.0f, 1.0f, 1.0f);
        glScalef(0.75f, 0.75f, 0.75f);
        double size[3];
        fonts_.TextSize(kText3D, size);
        glTranslated(-size[0] / 2.0, -size[1] / 2.0, -size[2] / 2.0);
        // As the panel draws its 3D text: the list base and front face kept.
        glPushAttrib(GL_LIST_BIT);
        GLint frontFace = GL_CCW;
        glGetIntegerv(GL_FRONT_FACE, &frontFace);
        glListBase(fonts_.outlineBase - kFirstGlyph);
        glCallLists(static_cast<GLsizei>(std::strlen(kText3D)), GL_UNSIGNED_BYTE, kText3D);
        glFrontFace(static_cast<GLenum>(frontFace));
        glPopAttrib();
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glPopMatrix();

        glDisable(GL_LIGHTING);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, kWidth, kHeight, 0.0, 1.0, -1.0);
        glMatrixMode(GL_MODELVIEW);
        glRasterPos2i(20, 20);
        glPushAttrib(GL_LIST_BIT);
        glListBase(fonts_.bitmapBase - kFirstGlyph);
        glCallLists(static_cast<GLsizei>(std::strlen(kText2D)), GL_UNSIGNED_BYTE, kText2D);
        glPopAttrib();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_LIGHTING);
        const auto swap = Clock::now();
        glXSwapBuffers(display_, w.drawable);
        swapTime_ += Clock::now() - swap;
    }

    Display* display_;
    bool oneContext_;
    GLXFBConfig config_ = nullptr;
    GLXContext shared_ = nullptr;
    std::vector<Window> windows_;
    SceneFonts fonts_;
    GLuint texture_ = 0;
    Clock::duration swapTime_{};
};

void Print(const char* key, double value) { std::printf("%s %.4f\n", key, value); }

int Animate(Display* display, int count, bool oneContext, int warmUpMs, int measureMs) {
    Floor floor(display, oneContext);
    if (!floor.Choose()) return 1;
    for (int i = 0; i < count; ++i)
        if (!floor.Open()) return 1;
    if (!floor.Show(60000)) return 1;
    floor.Animate(warmUpMs, false);

    const pid_t server = bench::XServerPid();
    const double cpu0 = bench::ProcessCpuSeconds();
    const double xcpu0 = bench::ProcessCpuSeconds(server);
    const auto start = Clock::now();
    floor.swapTime() = {};
    floor.Animate(measureMs, true);
    const double wall = Seconds(Clock::now() - start);
    const double cpu = bench::ProcessCpuSeconds() - cpu0;
    const double xcpu = xcpu0 < 0 ? -1.0 : bench::ProcessCpuSeconds(server) - xcpu0;

    const double due = wall / std::chrono::duration<double>(kTick).count();
    double fpsMin = 1e9, fpsSum = 0.0, onTimeSum = 0.0;
    long frames = 0;
    for (const auto& w : floor.windows()) {
        const double fps = static_cast<double>(w.ticks.size()) / wall;
        fpsMin = std::min(fpsMin, fps);
        fpsSum += fps;
        frames += static_cast<long>(w.ticks.size());
        long onTime = 0;
        Clock::time_point last = start;
        for (const auto& t : w.ticks) {
            if (Seconds(t - last) <= kLateSeconds) ++onTime;
            last = t;
        }
        onTimeSum += std::min(1.0, static_cast<double>(onTime) / due);
    }
    Print("fps_min", fpsMin);
    Print("fps_mean", fpsSum / count);
    Print("on_time", onTimeSum / count);
    Print("cpu_cores", cpu / wall);
    if (xcpu >= 0) Print("x_cpu_cores", xcpu / wall);
    Print("swap_share", Seconds(floor.swapTime()) / wall);
    Print("cpu_ms_per_frame",
          frames > 0 ? 1000.0 * (cpu + std::max(xcpu, 0.0)) / static_cast<double>(frames) : 0.0);
    return 0;
}

int Memory(Display* display, int further, bool oneContext) {
    Floor floor(display, oneContext);
    if (!floor.Choose() || !floor.Open() || !floor.Show(20000)) return 1;
    floor.Animate(500, false);
    const double one = bench::ResidentMiB();
    malloc_trim(0);
    const double oneTrimmed = bench::ResidentMiB();
    for (int i = 0; i < further; ++i)
        if (!floor.Open()) return 1;
    if (!floor.Show(20000)) return 1;
    floor.Animate(500, false);
    const double all = bench::ResidentMiB();
    malloc_trim(0);
    const double allTrimmed = bench::ResidentMiB();
    Print("one_window", one);
    Print("per_window", (all - one) / further);
    Print("per_window_trimmed", (allTrimmed - oneTrimmed) / further);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The program's own allocator setting: large blocks mapped, and given
    // back when freed.
    if (std::getenv("MALLOC_MMAP_THRESHOLD_") == nullptr) mallopt(M_MMAP_THRESHOLD, 128 << 10);
    int windows = 0, memory = 0, warmUpMs = 1000, measureMs = 4000;
    bool oneContext = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const char* name, int& out) {
            const std::string prefix = std::string(name) + "=";
            if (arg.rfind(prefix, 0) != 0) return false;
            out = std::atoi(arg.c_str() + prefix.size());
            return true;
        };
        if (arg == "--one-context") {
            oneContext = true;
        } else if (!value("--windows", windows) && !value("--memory", memory) &&
                   !value("--warm-up-ms", warmUpMs) && !value("--measure-ms", measureMs)) {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if ((windows <= 0) == (memory <= 0) || warmUpMs < 0 || measureMs <= 0) {
        std::fprintf(stderr,
                     "usage: %s --windows=N [--one-context] [--warm-up-ms=MS] [--measure-ms=MS]\n"
                     "       %s --memory=N [--one-context]\n",
                     argv[0], argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    const int status = memory > 0 ? Memory(display, memory, oneContext)
                                  : Animate(display, windows, oneContext, warmUpMs, measureMs);
    XCloseDisplay(display);
    if (status != 0) std::fprintf(stderr, "the floor's windows could not be made or shown\n");
    return status;
}
