// The extension query and the display's colour depth.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <cctype>
#include <cstring>
#include <string>

#include "call_recorder.h"
#include "extension_string.h"
#include "panel_test_util.h"
#include "renderport_test_peer.h"

using namespace winapi;

using Peer = TRenderPortTestPeer;

namespace {

using rptest::AnyContextCurrent;
using rptest::CallRecorder;
using rptest::MessageLog;
using rptest::PanelHost;

struct TokenCase {
    const char* extensions;
    std::string name;
    bool expected;
};

TEST(ExtensionTokens, MatchWholeTokensExactly) {
    const char* list = "GL_ARB_multitexture GL_EXT_abgr GL_EXT_bgra\tX GL_SGIS_texture_lod";
    const TokenCase cases[] = {
        {list, "GL_ARB_multitexture", true},                 // first token
        {list, "GL_EXT_abgr", true},                         // a middle token
        {list, "GL_SGIS_texture_lod", true},                 // the last token
        {list, "GL_EXT_bgra\tX", true},                      // a tab belongs to its token
        {list, "GL_EXT_bgra", false},                        // ... so this is only a beginning
        {list, "gl_ext_abgr", false},                        // other letter case
        {list, "GL_EXT_ab", false},                          // beginning of a token
        {list, "GL_EXT_abgrX", false},                       // token followed by more text
        {list, "GL_ARB_multitexture GL_EXT_abgr", false},    // two tokens joined by a space
        {list, "", false},                                   // no empty token here
        {list, std::string("GL_EXT_abgr\0junk", 16), true},  // the name ends at its zero byte
        {"", "GL_EXT_abgr", false},                          // empty extension string
        {"", "", false},
        {" GL_A", "", true},       // leading space: an empty token
        {"GL_A  GL_B", "", true},  // two spaces: an empty token
        {"GL_A  GL_B", "GL_B", true},
        {"GL_A GL_B ", "", false},  // a trailing space makes none
        {"GL_A GL_B ", "GL_B", true},
        {"GL_A", "GL_A ", false},  // a name with a space never matches
        {nullptr, "GL_A", false},  // no string at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("list '") + (c.extensions ? c.extensions : "(null)") + "' name '" +
                     c.name + "'");
        EXPECT_EQ(renderport::ExtensionStringHasToken(c.extensions, c.name), c.expected);
    }
}

TEST(ExtensionQuery, AnswersForTheCurrentContextOnly) {
    MessageLog log;
    PanelHost host;
    ASSERT_TRUE(host.Show());
    TRenderPort& panel = host.panel();
    ASSERT_NE(Peer::RenderContext(panel), nullptr);

    ASSERT_FALSE(AnyContextCurrent());
    EXPECT_FALSE(panel.QueryOpenGLExtention("GL_ARB_multitexture"));

    panel.MakeRenderPortCurrent();
    const auto* raw = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(raw, nullptr);
    const std::string extensions(raw);
    const std::string first = extensions.substr(0, extensions.find(' '));
    const std::string last = extensions.substr(extensions.find_last_of(' ') + 1);
    std::string lower = first;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(panel.QueryOpenGLExtention(first)) << first;
    EXPECT_TRUE(panel.QueryOpenGLExtention(last.empty() ? first : last));
    EXPECT_FALSE(panel.QueryOpenGLExtention(lower));
    EXPECT_FALSE(panel.QueryOpenGLExtention(first.substr(0, first.size() - 1)));
    EXPECT_FALSE(panel.QueryOpenGLExtention(first + "X"));
    EXPECT_FALSE(panel.QueryOpenGLExtention("GL_NO_such_extension"));
    EXPECT_FALSE(panel.QueryOpenGLExtention(""));
    // The query neither makes current nor releases.
    EXPECT_TRUE(AnyContextCurrent());
    panel.MakeRenderPortNotCurrent();
    EXPECT_FALSE(panel.QueryOpenGLExtention(first));
    EXPECT_TRUE(log.texts.empty());
}

// The bits one pixel takes on this screen: 32 for depth 24, else the depth.
int ScreenBitsPerPixel() {
    const int depth = QGuiApplication::primaryScreen()->depth();
    return depth == 24 ? 32 : depth;
}

TEST(DisplayDepth, ReportsTheScreensBitsPerPixel) {
    TRenderPort panel(nullptr);
    const std::size_t handles = platform::LiveHandleCount();
    EXPECT_EQ(panel.GetDisplayBPP(), ScreenBitsPerPixel());
    // The screen's device context is given back.
    EXPECT_EQ(platform::LiveHandleCount(), handles);
}

TEST(DisplayDepth, AsksWithTheScreensDeviceContextAndADepthOnlyMode) {
    TRenderPort panel(nullptr);
    CallRecorder recorder;
    panel.GetDisplayBPP();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"GetDC", "GetDeviceCaps", "ReleaseDC"}));

    panel.SetDisplayBPP(24);
    ASSERT_EQ(recorder.displayModes.size(), 1u);
    DEVMODEA expected;
    std::memset(&expected, 0, sizeof expected);
    expected.dmSize = 156;
    expected.dmFields = DM_BITSPERPEL;
    expected.dmBitsPerPel = 24;
    EXPECT_EQ(std::memcmp(&recorder.displayModes[0], &expected, sizeof expected), 0);
    EXPECT_EQ(recorder.displayFlags[0], 0u);
}

TEST(DisplayDepth, ChangeSucceedsOnlyForTheDepthTheScreenHas) {
    MessageLog log;
    PanelHost host;
    ASSERT_TRUE(host.Show());
    TRenderPort& panel = host.panel();
    const HGLRC context = Peer::RenderContext(panel);
    const HDC dc = Peer::WindowDC(panel);
    const std::size_t messages = log.texts.size();  // a palette screen has no format
    const int bpp = panel.GetDisplayBPP();

    EXPECT_TRUE(panel.SetDisplayBPP(bpp));
    EXPECT_EQ(panel.GetDisplayBPP(), bpp);
    for (int other : {1, 4, 8, 15, 16, 24, 32, 64, -1, 0}) {
        if (other == bpp) continue;
        SCOPED_TRACE(other);
        EXPECT_FALSE(panel.SetDisplayBPP(other));
        EXPECT_EQ(panel.GetDisplayBPP(), bpp);
    }
    // The panel keeps what it set up at creation, and nothing is shown.
    EXPECT_EQ(Peer::RenderContext(panel), context);
    EXPECT_EQ(Peer::WindowDC(panel), dc);
    if (context != nullptr) {
        panel.MakeRenderPortCurrent();
        EXPECT_TRUE(AnyContextCurrent());
        panel.MakeRenderPortNotCurrent();
    }
    EXPECT_EQ(log.texts.size(), messages);
}

}  // namespace
