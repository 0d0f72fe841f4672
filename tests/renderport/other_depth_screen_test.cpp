// Panels on screens of other depths (run on Xvfb servers of those depths; on
// other screens these skip).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <string>

#include "panel_test_util.h"
#include "renderport_test_peer.h"

using namespace cls;
using namespace winapi;

using Peer = TRenderPortTestPeer;

namespace {

using rptest::AnyContextCurrent;
using rptest::MessageLog;
using rptest::PanelHost;

int ScreenDepth() { return QGuiApplication::primaryScreen()->depth(); }

// A palette screen offers no window-capable format: the panel says so, goes
// on without a context, and still receives its paints.
TEST(OtherDepthScreen, PaletteScreenPanelHasNoContextButStillPaints) {
    if (ScreenDepth() != 8) GTEST_SKIP() << "needs an 8-bit screen";
    MessageLog log;
    PanelHost host;
    TRenderPort& panel = host.panel();
    int inits = 0;
    int paints = 0;
    bool currentInPaint = true;
    panel.OnInit = [&](TObject*) { ++inits; };
    panel.OnPaint = [&](TObject*) {
        ++paints;
        currentInPaint = AnyContextCurrent();
    };
    ASSERT_TRUE(host.Show());

    const std::vector<std::string> expected = {
        "ChoosePixelFormat:" + std::to_string(ERROR_INVALID_PIXEL_FORMAT),
        "Open GL Context Create Failed"};
    EXPECT_EQ(log.texts, expected);
    EXPECT_EQ(inits, 0);
    EXPECT_TRUE(panel.HandleAllocated());
    EXPECT_EQ(Peer::RenderContext(panel), nullptr);
    EXPECT_EQ(Peer::WindowDC(panel), nullptr);
    EXPECT_EQ(Peer::GLPalette(panel), nullptr);

    const int before = paints;
    panel.Repaint();
    panel.Repaint();
    EXPECT_EQ(paints, before + 2);
    EXPECT_FALSE(currentInPaint);
    // Painting without a context shows nothing further.
    EXPECT_EQ(log.texts, expected);

    host.Destroy();
    EXPECT_EQ(log.texts, expected);
}

TEST(OtherDepthScreen, SixteenBitScreenPanelDrawsAFrame) {
    if (ScreenDepth() != 16) GTEST_SKIP() << "needs a 16-bit screen";
    MessageLog log;
    PanelHost host;
    TRenderPort& panel = host.panel();
    panel.OnPaint = [](TObject*) {
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    ASSERT_TRUE(host.Show());
    ASSERT_NE(Peer::RenderContext(panel), nullptr);
    panel.Repaint();
    const rptest::Image shown = rptest::ShownPixels(panel);
    ASSERT_FALSE(shown.rgba.empty());
    EXPECT_EQ(shown.CountNot(255, 0, 0), 0);
    EXPECT_TRUE(log.texts.empty());
}

}  // namespace
