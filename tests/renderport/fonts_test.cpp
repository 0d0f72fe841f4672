// The panel's outline and bitmap fonts on a real font, in a real context:
// measuring against FreeType's own metrics, the character rules, the state the
// drawing restores, and pixels of drawn text.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H

#include <QPoint>
#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <tuple>

#include "panel_test_util.h"
#include "renderport_test_peer.h"

using namespace cls;
using namespace winapi;

using Peer = TRenderPortTestPeer;

namespace {

using rptest::AnyContextCurrent;
using rptest::Image;
using rptest::MessageLog;
using rptest::PanelHost;

constexpr const char* kFamily = "Liberation Sans";

// The file fontconfig gives for the bold face of kFamily.
std::string BoldFaceFile() {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Liberation Sans:bold"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* family = nullptr;
    FcChar8* path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::string(reinterpret_cast<char*>(family)) == kFamily &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<char*>(path);
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// Em-relative metrics of one character, straight from FreeType.
struct FaceMetrics {
    double advance = 0;
    double boxWidth = 0;
    double boxHeight = 0;
};

class FreeTypeFace {
public:
    explicit FreeTypeFace(const std::string& file) {
        if (FT_Init_FreeType(&library_) == 0) FT_New_Face(library_, file.c_str(), 0, &face_);
    }
    ~FreeTypeFace() {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (library_ != nullptr) FT_Done_FreeType(library_);
    }
    bool ok() const { return face_ != nullptr; }
    double unit() const { return 1.0 / face_->units_per_EM; }
    FaceMetrics Of(char code) const {
        FaceMetrics m;
        if (FT_Load_Char(face_, static_cast<unsigned char>(code),
                         FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
            return m;
        FT_BBox box{};
        FT_Outline_Get_BBox(&face_->glyph->outline, &box);
        m.advance = face_->glyph->advance.x * unit();
        m.boxWidth = (box.xMax - box.xMin) * unit();
        m.boxHeight = (box.yMax - box.yMin) * unit();
        return m;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// A shown panel whose context the tests make current around their calls.
class PanelFonts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_.Show());
        ASSERT_NE(Peer::RenderContext(panel()), nullptr);
        panel().MakeRenderPortCurrent();
        ASSERT_TRUE(AnyContextCurrent());
    }
    void TearDown() override {
        panel().MakeRenderPortNotCurrent();
        EXPECT_TRUE(log_.texts.empty());
    }
    TRenderPort& panel() { return host_.panel(); }

    MessageLog log_;
    PanelHost host_;
};

TEST_F(PanelFonts, MeasuresByTheGlyphMetrics) {
    const std::string file = BoldFaceFile();
    ASSERT_FALSE(file.empty()) << "fontconfig has no bold " << kFamily;
    FreeTypeFace face(file);
    ASSERT_TRUE(face.ok());

    TFont font;
    font.SetName(kFamily);
    font.SetStyle(TFontStyles{fsBold});
    OpenGLFont3D* record = panel().Create3DFont(&font, 32, 96, 0.0f, 0.25f, WGL_FONT_POLYGONS);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->FirstGlyph, 32);
    EXPECT_EQ(record->NumGlyphs, 96);
    EXPECT_EQ(record->Extrusion, 0.25f);
    ASSERT_NE(record->GlyphMetrics, nullptr);

    const FaceMetrics a = face.Of('A');
    const FaceMetrics b = face.Of('B');
    // The black boxes are the outlines' exact boxes, in float.
    const double tolerance = face.unit() / 2;

    double size[3] = {-1, -1, -1};
    panel().Get3DTextSize(record, "AB", size);
    EXPECT_NEAR(size[0], a.advance + b.boxWidth, tolerance);
    EXPECT_NEAR(size[1], b.boxHeight, tolerance);  // no vertical advance in horizontal text
    EXPECT_EQ(size[2], static_cast<double>(0.25f));

    panel().Get3DTextSize(record, "B", size);
    EXPECT_NEAR(size[0], b.boxWidth, tolerance);
    EXPECT_NEAR(size[1], b.boxHeight, tolerance);
    EXPECT_EQ(size[2], static_cast<double>(0.25f));

    // A zero byte ends the text.
    double cut[3] = {};
    panel().Get3DTextSize(record, std::string("AB\0CD", 5), cut);
    panel().Get3DTextSize(record, "AB", size);
    EXPECT_EQ(std::make_tuple(cut[0], cut[1], cut[2]), std::make_tuple(size[0], size[1], size[2]));

    // Code 127 is the last of the block and measures; 128 and 31 lie outside.
    panel().Get3DTextSize(record, "A\x7f", size);
    EXPECT_GT(size[0], 0.0);
    for (const std::string text : {"A\x80",
                                   "\x1f"
                                   "AB",
                                   "AB\xff"}) {
        SCOPED_TRACE(text);
        double outside[3] = {5, 5, 5};
        panel().Get3DTextSize(record, text, outside);
        EXPECT_EQ(outside[0], 0.0);
        EXPECT_EQ(outside[1], 0.0);
        EXPECT_EQ(outside[2], 0.0);
    }

    // Nothing to measure: the size is left as it was.
    double untouched[3] = {7, 7, 7};
    panel().Get3DTextSize(record, "", untouched);
    panel().Get3DTextSize(record, std::string("\0AB", 3), untouched);
    panel().Get3DTextSize(nullptr, "AB", untouched);
    EXPECT_EQ(untouched[0], 7);
    EXPECT_EQ(untouched[2], 7);
    panel().Get3DTextSize(record, "AB", nullptr);  // no crash
    // The default record is not built yet: the no-record form does nothing.
    panel().Get3DTextSize("AB", untouched);
    EXPECT_EQ(untouched[1], 7);

    DestroyOpenGLFont3D(record);
}

TEST_F(PanelFonts, EmptyBlocksAndMissingFontsGiveNoRecord) {
    const GLuint probe = glGenLists(1);
    TFont font;
    EXPECT_EQ(panel().Create3DFont(&font, 32, 0, 0, 0.1f, WGL_FONT_POLYGONS), nullptr);
    EXPECT_EQ(panel().Create3DFont(&font, 32, -5, 0, 0.1f, WGL_FONT_POLYGONS), nullptr);
    EXPECT_EQ(panel().Create3DFont(nullptr, 32, 96, 0, 0.1f, WGL_FONT_POLYGONS), nullptr);
    EXPECT_EQ(panel().Create2DFont(&font, 32, 0), nullptr);
    EXPECT_EQ(panel().Create2DFont(&font, 32, -1), nullptr);
    EXPECT_EQ(panel().Create2DFont(nullptr, 32, 96), nullptr);
    // Nothing was reserved in between: the next name follows the probe.
    const GLuint next = glGenLists(1);
    EXPECT_EQ(next, probe + 1);
    glDeleteLists(probe, 2);

    // Without a current context no block can be reserved either.
    panel().MakeRenderPortNotCurrent();
    EXPECT_EQ(panel().Create3DFont(&font, 32, 96, 0, 0.1f, WGL_FONT_POLYGONS), nullptr);
    EXPECT_EQ(panel().Create2DFont(&font, 32, 96), nullptr);
    panel().MakeRenderPortCurrent();
}

TEST_F(PanelFonts, BlocksAreNarrowedToTheEightBitCodes) {
    TFont font;
    font.Handle();  // the description's own font, made on first use
    const std::size_t handles = platform::LiveHandleCount();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t first, count;
        std::int32_t builtFirst, builtCount;  // count 0: no record
    };
    const Case cases[] = {
        {32, 96, 32, 96}, {0, kMax, 0, 256},    {0, 1 << 20, 0, 256}, {250, 20, 250, 6},
        {-10, 20, 0, 10}, {200, kMax, 200, 56}, {kMin, kMax, 0, 0},   {256, 10, 0, 0},
        {-20, 20, 0, 0},  {kMax, kMax, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << " + " << c.count);
        OpenGLFont3D* outline =
            panel().Create3DFont(&font, c.first, c.count, 0, 0.1f, WGL_FONT_LINES);
        OpenGLFont2D* bitmap = panel().Create2DFont(&font, c.first, c.count);
        // No error left for the owner, whatever the block holds.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        if (c.builtCount == 0) {
            EXPECT_EQ(outline, nullptr);
            EXPECT_EQ(bitmap, nullptr);
            continue;
        }
        ASSERT_NE(outline, nullptr);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(std::make_pair(outline->FirstGlyph, outline->NumGlyphs),
                  std::make_pair(c.builtFirst, c.builtCount));
        EXPECT_EQ(std::make_pair(bitmap->FirstGlyph, bitmap->NumGlyphs),
                  std::make_pair(c.builtFirst, c.builtCount));
        // One list per code of the narrowed block, none beyond (but the
        // bitmap font's, which may follow the outline font's).
        for (const GLuint base : {outline->ListBase, bitmap->ListBase}) {
            const GLuint end = base + static_cast<GLuint>(c.builtCount);
            EXPECT_TRUE(glIsList(base));
            EXPECT_TRUE(glIsList(end - 1));
            EXPECT_TRUE(!glIsList(end) || end == bitmap->ListBase);
        }
        // The block's last codes still measure and draw.
        const int last = c.builtFirst + c.builtCount - 1;
        const std::string text{static_cast<char>(last - 1), static_cast<char>(last)};
        double size[3] = {};
        panel().Get3DTextSize(outline, text, size);
        EXPECT_GT(size[0], 0.0);
        glRasterPos2i(0, 0);
        GLfloat before[4], after[4];
        glGetFloatv(GL_CURRENT_RASTER_POSITION, before);
        panel().Draw2DText(bitmap, text);
        glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
        EXPECT_GT(after[0], before[0]);
        DestroyOpenGLFont3D(outline);
        DestroyOpenGLFont2D(bitmap);
    }
    // The font objects made on the way are gone again.
    EXPECT_EQ(platform::LiveHandleCount(), handles);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Hand-made glyph lists that change the state the drawing must restore.
TEST_F(PanelFonts, DrawingRestoresListBaseAndWinding) {
    const GLuint lists = glGenLists(2);
    for (GLuint i = 0; i < 2; ++i) {
        glNewList(lists + i, GL_COMPILE);
        glFrontFace(i == 0 ? GL_CCW : GL_CW);
        glListBase(4321);
        glEndList();
    }
    GLYPHMETRICSFLOAT metrics[2] = {};
    OpenGLFont3D outline{'A', 2, lists, 0.1f, metrics};
    OpenGLFont2D bitmap{'A', 2, lists};

    for (GLenum winding : {GL_CW, GL_CCW}) {
        glListBase(1234);
        glFrontFace(winding);
        panel().Draw3DText(&outline, "ABA");
        GLint base = 0, face = 0;
        glGetIntegerv(GL_LIST_BASE, &base);
        glGetIntegerv(GL_FRONT_FACE, &face);
        EXPECT_EQ(base, 1234);
        EXPECT_EQ(face, static_cast<GLint>(winding));
    }
    // Bitmap text restores the list base only.
    glListBase(99);
    glFrontFace(GL_CCW);
    panel().Draw2DText(&bitmap, "AB");
    GLint base = 0, face = 0;
    glGetIntegerv(GL_LIST_BASE, &base);
    glGetIntegerv(GL_FRONT_FACE, &face);
    EXPECT_EQ(base, 99);
    EXPECT_EQ(face, GL_CW);
    glFrontFace(GL_CCW);
    glListBase(0);
    glDeleteLists(lists, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Pixels of the back buffer, drawn and read inside the current bracket.
Image DrawAndRead(TRenderPort& panel, const std::function<void()>& draw) {
    glViewport(0, 0, panel.Width(), panel.Height());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFinish();
    return rptest::BackBufferPixels(panel.Width(), panel.Height());
}

// A projection in the panel's logical pixels, bottom-up, for raster positions.
void InPixels(const TRenderPort& panel) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, panel.Width(), 0, panel.Height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The pixels of a text drawn in white with both kinds of font: draw2D at the
// raster position `raster`, draw3D with its origin at `outline`, 40 pixels a unit.
Image DrawBothFonts(TRenderPort& panel, QPoint raster, QPoint outline,
                    const std::function<void()>& draw2D, const std::function<void()>& draw3D) {
    return DrawAndRead(panel, [&] {
        InPixels(panel);
        glColor3f(1, 1, 1);
        glRasterPos2i(raster.x(), raster.y());
        draw2D();
        glTranslatef(static_cast<float>(outline.x()), static_cast<float>(outline.y()), 0);
        glScalef(40, 40, 40);
        draw3D();
    });
}

std::set<std::tuple<int, int, int>> ColoursOf(const Image& image) {
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.At(x, y);
            colours.emplace(p[0], p[1], p[2]);
        }
    return colours;
}

TEST_F(PanelFonts, ExtrudedTextIsDrawnAndLit) {
    panel().SetFont3D_Extrustion(0.6f);
    panel().Create3DFont();
    ASSERT_NE(Peer::Font3D(panel()), nullptr);
    double size[3] = {};
    panel().Get3DTextSize("POLYVIEW", size);
    ASSERT_GT(size[0], 3.0);

    auto view = [&](float turn) {
        return DrawAndRead(panel(), [&] {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            gluPerspective(40.0, double(panel().Width()) / panel().Height(), 0.5, 50.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            const GLfloat light[] = {0.3f, 0.5f, 1.0f, 0.0f};
            glLightfv(GL_LIGHT0, GL_POSITION, light);
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            glEnable(GL_DEPTH_TEST);
            glTranslated(0, 0, -9);
            glRotatef(turn, 0, 1, 0);
            glTranslated(-size[0] / 2, -size[1] / 2, size[2] / 2);
            panel().Draw3DText("POLYVIEW");
            glDisable(GL_LIGHTING);
            glDisable(GL_DEPTH_TEST);
        });
    };
    const Image front = view(0);
    const Image side = view(60);
    const int frontPixels = front.CountNot(0, 0, 0);
    const int sidePixels = side.CountNot(0, 0, 0);
    EXPECT_GT(frontPixels, 500);
    EXPECT_GT(sidePixels, 500);
    EXPECT_NE(front.rgba, side.rgba);
    // Lit from one direction, the turned text shows faces in several shades.
    EXPECT_GE(ColoursOf(side).size(), 3u);
}

TEST_F(PanelFonts, TextOutsideTheBlockDrawsNothing) {
    panel().Create3DFont();
    panel().Create2DFont();
    ASSERT_NE(Peer::Font3D(panel()), nullptr);
    ASSERT_NE(Peer::Font2D(panel()), nullptr);
    auto flat = [&](const AnsiString& text) {
        return DrawBothFonts(
            panel(), {20, 20}, {20, 100}, [&] { panel().Draw2DText(text); },
            [&] { panel().Draw3DText(text); });
    };
    EXPECT_GT(flat("POLYVIEW").CountNot(0, 0, 0), 100);
    for (const std::string text : {"POLY\x80VIEW", "POLY\tVIEW", "\x1fPOLY", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(flat(text).CountNot(0, 0, 0), 0);
    }
    // A zero byte ends the text: the rest is not drawn.
    EXPECT_EQ(flat(std::string("PO\0LYVIEW", 9)).rgba, flat("PO").rgba);
    // Without a record nothing is drawn.
    panel().Draw3DText(nullptr, "POLYVIEW");
    panel().Draw2DText(nullptr, "POLYVIEW");
}

// Unicode text is drawn as its codes in the character set of the font the
// record was built from; a character the set lacks as the default '?'.
TEST_F(PanelFonts, UnicodeTextDrawsAsItsCodesInTheFontsCharacterSet) {
    struct Case {
        TFontCharset charset;
        QString unicode;
        std::string codes;
    };
    const Case cases[] = {
        {ANSI_CHARSET, QStringLiteral("caf\u00e9"), "caf\xe9"},
        {DEFAULT_CHARSET, QStringLiteral("\u20ac 5"), "\x80 5"},      // Windows-1252's euro
        {ANSI_CHARSET, QStringLiteral("caf\u4e2d"), "caf?"},          // not in the set
        {ANSI_CHARSET, QString::fromUcs4(U"a\U0001F600b"), "a?b"},    // nor outside the BMP
        {204, QStringLiteral("\u0416\u0443\u043a"), "\xc6\xf3\xea"},  // Cyrillic, 1251
        {204, QStringLiteral("caf\u00e9"), "caf?"},                   // no é in 1251
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes);
        TFont font;
        font.SetName(kFamily);
        font.SetCharset(c.charset);
        OpenGLFont3D* outline = panel().Create3DFont(&font, 32, 224, 0.0f, 0.0f, WGL_FONT_POLYGONS);
        OpenGLFont2D* bitmap = panel().Create2DFont(&font, 32, 224);
        ASSERT_NE(outline, nullptr);
        ASSERT_NE(bitmap, nullptr);
        auto draw = [&](const auto& text) {
            return DrawBothFonts(
                panel(), {10, 10}, {10, 60}, [&] { panel().Draw2DText(bitmap, text); },
                [&] { panel().Draw3DText(outline, text); });
        };
        const Image fromCodes = draw(c.codes);
        EXPECT_GT(fromCodes.CountNot(0, 0, 0), 100);
        EXPECT_EQ(draw(c.unicode).rgba, fromCodes.rgba);

        double unicodeSize[3] = {};
        double codesSize[3] = {};
        panel().Get3DTextSize(outline, c.unicode, unicodeSize);
        panel().Get3DTextSize(outline, c.codes, codesSize);
        EXPECT_GT(codesSize[0], 0.0);
        EXPECT_EQ(std::make_tuple(unicodeSize[0], unicodeSize[1]),
                  std::make_tuple(codesSize[0], codesSize[1]));
        DestroyOpenGLFont3D(outline);
        DestroyOpenGLFont2D(bitmap);
    }
}

TEST_F(PanelFonts, UnicodeTextMeasuresByFreeTypesMetrics) {
    const std::string file = BoldFaceFile();
    ASSERT_FALSE(file.empty()) << "fontconfig has no bold " << kFamily;
    const FreeTypeFace face(file);
    ASSERT_TRUE(face.ok());
    TFont font;
    font.SetName(kFamily);
    font.SetStyle(TFontStyles{fsBold});
    OpenGLFont3D* record = panel().Create3DFont(&font, 32, 224, 0.0f, 0.5f, WGL_FONT_POLYGONS);
    ASSERT_NE(record, nullptr);

    double size[3] = {};
    panel().Get3DTextSize(record, QStringLiteral("caf\u00e9"), size);
    const double width = face.Of('c').advance + face.Of('a').advance + face.Of('f').advance +
                         face.Of('\xe9').boxWidth;
    EXPECT_NEAR(size[0], width, 4 * face.unit());
    EXPECT_NEAR(size[1], face.Of('\xe9').boxHeight, face.unit());
    EXPECT_EQ(size[2], 0.5);
    // The 8-bit rule stays: '?' outside the block measures as nothing.
    OpenGLFont3D* letters = panel().Create3DFont(&font, 'a', 26, 0.0f, 0.5f, WGL_FONT_POLYGONS);
    ASSERT_NE(letters, nullptr);
    double outside[3] = {5, 5, 5};
    panel().Get3DTextSize(letters, QStringLiteral("caf\u4e2d"), outside);
    EXPECT_EQ(std::make_tuple(outside[0], outside[1], outside[2]), std::make_tuple(0.0, 0.0, 0.0));
    DestroyOpenGLFont3D(letters);
    DestroyOpenGLFont3D(record);
}

TEST_F(PanelFonts, RasterTextAppearsAtTheRasterPositionInTheCurrentColour) {
    panel().Create2DFont();
    ASSERT_NE(Peer::Font2D(panel()), nullptr);
    const Image image = DrawAndRead(panel(), [&] {
        InPixels(panel());
        glColor3f(1, 1, 0);
        glRasterPos2i(20, 20);
        panel().Draw2DText("Raster Text");
    });
    int minX = image.width, maxX = -1, minY = image.height, maxY = -1, count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (image.Is(x, y, 0, 0, 0)) continue;
            EXPECT_TRUE(image.Is(x, y, 255, 255, 0)) << "at " << x << ", " << y;
            const int glY = image.height - 1 - y;  // bottom-up, as the raster position
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, glY);
            maxY = std::max(maxY, glY);
            ++count;
        }
    ASSERT_GT(count, 50);
    // Starts at the raster position and sits on its baseline.
    EXPECT_GE(minX, 19);
    EXPECT_LE(minX, 24);
    EXPECT_GE(minY, 19);
    EXPECT_LE(minY, 21);
    EXPECT_LE(maxY, 20 + 14);
    // Consecutive glyphs laid out left to right: eleven characters wide.
    EXPECT_GT(maxX - minX, 40);
}

}  // namespace
