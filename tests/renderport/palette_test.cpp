// The logical palette of palette-based formats and the palette messages.
#include <gtest/gtest.h>

#include <tuple>

#include "call_recorder.h"
#include "fault_backend.h"
#include "format_request.h"
#include "panel_test_util.h"
#include "renderport_test_peer.h"

using namespace cls;
using namespace winapi;

using Peer = TRenderPortTestPeer;

namespace {

using rptest::CallRecorder;
using rptest::MessageLog;
using rptest::PanelHost;

PIXELFORMATDESCRIPTOR PaletteFormat(BYTE colorBits, BYTE red, BYTE redShift, BYTE green,
                                    BYTE greenShift, BYTE blue, BYTE blueShift) {
    PIXELFORMATDESCRIPTOR d = testsupport::Request(
        PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_NEED_PALETTE, colorBits, 0);
    d.cRedBits = red;
    d.cRedShift = redShift;
    d.cGreenBits = green;
    d.cGreenShift = greenShift;
    d.cBlueBits = blue;
    d.cBlueShift = blueShift;
    return d;
}

// Builds the palette of `format` on a panel without a window and hands back
// the entries given to CreatePalette; the palette is deleted again.
struct Built {
    bool ok = false;
    std::vector<PALETTEENTRY> entries;
    WORD version = 0;
    std::vector<std::string> messages;
};
Built BuildPalette(const PIXELFORMATDESCRIPTOR& format) {
    MessageLog log;
    CallRecorder recorder;
    TRenderPort panel(nullptr);
    Built built;
    built.ok = Peer::ConstructPalette(panel, format);
    if (built.ok) {
        EXPECT_NE(Peer::GLPalette(panel), nullptr);
        EXPECT_TRUE(DeleteObject(Peer::GLPalette(panel)));
    } else {
        EXPECT_EQ(Peer::GLPalette(panel), nullptr);
    }
    if (!recorder.palettes.empty()) {
        built.entries = recorder.palettes.back();
        built.version = recorder.paletteVersions.back();
    }
    built.messages = log.texts;
    return built;
}

std::tuple<int, int, int, int> Entry(const PALETTEENTRY& e) {
    return {e.peRed, e.peGreen, e.peBlue, e.peFlags};
}

TEST(Palette, ThreeThreeTwoFormatSpreadsTheLevelsEvenly) {
    const std::size_t handles = platform::LiveHandleCount();
    const Built built = BuildPalette(PaletteFormat(8, 3, 0, 3, 3, 2, 6));
    ASSERT_TRUE(built.ok);
    EXPECT_EQ(built.version, 0x300);
    ASSERT_EQ(built.entries.size(), 256u);
    EXPECT_EQ(Entry(built.entries[0]), std::make_tuple(0, 0, 0, 0));
    EXPECT_EQ(Entry(built.entries[1]), std::make_tuple(36, 0, 0, 0));
    EXPECT_EQ(Entry(built.entries[73]), std::make_tuple(36, 36, 85, 0));
    EXPECT_EQ(Entry(built.entries[146]), std::make_tuple(72, 72, 170, 0));
    EXPECT_EQ(Entry(built.entries[200]), std::make_tuple(0, 36, 255, 0));
    EXPECT_EQ(Entry(built.entries[255]), std::make_tuple(255, 255, 255, 0));
    for (const PALETTEENTRY& e : built.entries) EXPECT_EQ(e.peFlags, 0);
    EXPECT_TRUE(built.messages.empty());
    EXPECT_EQ(platform::LiveHandleCount(), handles);
}

TEST(Palette, EntryCountIsTwoToTheColourBits) {
    for (auto [bits, count] : {std::pair{8, 256}, std::pair{4, 16}, std::pair{1, 2},
                               std::pair{0, 1}, std::pair{15, 32768}}) {
        SCOPED_TRACE(bits);
        const Built built = BuildPalette(PaletteFormat(static_cast<BYTE>(bits), 1, 0, 2, 1, 1, 3));
        ASSERT_TRUE(built.ok);
        EXPECT_EQ(built.entries.size(), static_cast<std::size_t>(count));
    }
    const Built four = BuildPalette(PaletteFormat(4, 1, 0, 2, 1, 1, 3));
    EXPECT_EQ(Entry(four.entries[15]), std::make_tuple(255, 255, 255, 0));
    EXPECT_EQ(Entry(four.entries[2]), std::make_tuple(0, 85, 0, 0));
}

// 2 to the power of 16 or more does not fit the 16-bit entry count: the
// palette is refused rather than built with a wrapped count.
TEST(Palette, SixteenOrMoreColourBitsAreRefused) {
    for (int bits : {16, 24, 32, 255}) {
        SCOPED_TRACE(bits);
        const Built built = BuildPalette(PaletteFormat(static_cast<BYTE>(bits), 5, 0, 6, 5, 5, 11));
        EXPECT_FALSE(built.ok);
        EXPECT_TRUE(built.entries.empty());
        EXPECT_EQ(built.messages, std::vector<std::string>{"ConstructPalette: Malloc failure"});
    }
}

// A component without bits is 0 in every entry; odd shifts and bit counts
// give levels within 0..255 and nothing undefined.
TEST(Palette, ComponentsWithoutBitsAreZero) {
    const Built grey = BuildPalette(PaletteFormat(8, 8, 0, 0, 0, 0, 0));
    ASSERT_TRUE(grey.ok);
    for (std::size_t i = 0; i < grey.entries.size(); ++i) {
        EXPECT_EQ(grey.entries[i].peRed, i);
        EXPECT_EQ(grey.entries[i].peGreen, 0);
        EXPECT_EQ(grey.entries[i].peBlue, 0);
    }
    const Built odd = BuildPalette(PaletteFormat(8, 200, 0, 3, 250, 9, 6));
    ASSERT_TRUE(odd.ok);
    for (const PALETTEENTRY& e : odd.entries) EXPECT_EQ(e.peGreen, 0);  // shifted past the index
    EXPECT_TRUE(grey.messages.empty());
}

TEST(PaletteMessages, RealisingWithoutChangeAsksForNoRepaint) {
    MessageLog log;
    PanelHost host;
    ASSERT_TRUE(host.Show());
    CallRecorder recorder;
    // A true-colour format: the panel has no palette, and realising changes nothing.
    EXPECT_EQ(host.panel().Send(WM_QUERYNEWPALETTE, 0, 77), 0);
    const std::vector<std::string> steps = {"SelectPalette(foreground)", "RealizePalette",
                                            "wglMakeCurrent", "wglMakeCurrent(null)",
                                            "SelectPalette(background)"};
    EXPECT_EQ(recorder.calls, steps);
    EXPECT_EQ(recorder.Count("InvalidateRect"), 0);
    EXPECT_TRUE(log.texts.empty());
}

TEST(PaletteMessages, OnlyAnotherWindowsPaletteChangeIsAnswered) {
    MessageLog log;
    PanelHost host;
    PanelHost other(32, 32);
    ASSERT_TRUE(host.Show());
    ASSERT_TRUE(other.Show());
    CallRecorder recorder;
    // Its own change: nothing at all, the preset result stays.
    EXPECT_EQ(host.panel().Send(WM_PALETTECHANGED, host.panel().Handle(), 5), 5);
    EXPECT_TRUE(recorder.calls.empty());
    // Another window's: the query steps run; the message's result stays.
    EXPECT_EQ(host.panel().Send(WM_PALETTECHANGED, other.panel().Handle(), 5), 5);
    EXPECT_EQ(recorder.Count("RealizePalette"), 1);
    EXPECT_EQ(recorder.Count("SelectPalette(background)"), 1);
    EXPECT_TRUE(log.texts.empty());
}

// Mesa grants no palette format; the seam reports one for a real window.
TEST(PaletteFormat, PanelBuildsSelectsAndDeletesItsPalette) {
    const std::size_t handles = platform::LiveHandleCount();
    MessageLog log;
    ScopedFaultBackend faults;
    faults.overrideGranted(FaultBackend::PaletteFormat332());
    CallRecorder recorder;
    PanelHost host;
    int paints = 0;
    host.panel().OnPaint = [&](TObject*) { ++paints; };
    ASSERT_TRUE(host.Show());
    rptest::MessagePanel& panel = host.panel();
    ASSERT_NE(Peer::RenderContext(panel), nullptr);
    ASSERT_NE(Peer::GLPalette(panel), nullptr);
    ASSERT_EQ(recorder.palettes.size(), 1u);
    ASSERT_EQ(recorder.palettes[0].size(), 256u);
    EXPECT_EQ(Entry(recorder.palettes[0][73]), std::make_tuple(36, 36, 85, 0));

    // Each paint realises the palette around the bracket and puts the old one back.
    recorder.Clear();
    panel.Repaint();
    const std::vector<std::string> paint = {
        "SelectPalette(foreground)", "RealizePalette",      "wglMakeCurrent", "SwapBuffers",
        "SelectPalette(background)", "wglMakeCurrent(null)"};
    EXPECT_EQ(recorder.calls, paint);

    // Entries changed by realising: the whole panel is painted again.
    faults.overrideRealize(5);
    recorder.Clear();
    const int before = paints;
    EXPECT_EQ(panel.Send(WM_QUERYNEWPALETTE, 0, 77), 5);
    EXPECT_EQ(recorder.Count("InvalidateRect"), 1);
    for (int i = 0; i < 50 && paints == before; ++i) QTest::qWait(10);
    EXPECT_GT(paints, before);
    faults.clearRealizeOverride();

    // Destruction deletes the palette after the context.
    recorder.Clear();
    host.Destroy();
    // Nothing is current: nothing is released first.
    const std::vector<std::string> release = {"wglDeleteContext", "DeleteObject", "ReleaseDC"};
    EXPECT_EQ(recorder.calls, release);
    EXPECT_EQ(platform::LiveHandleCount(), handles);
    EXPECT_TRUE(log.texts.empty());
}

TEST(PaletteFormat, NoPaletteUnlessTheGrantedFormatNeedsOne) {
    MessageLog log;
    PanelHost host;
    host.panel().SetPFDFlags({TRenderPort::f_PFD_DRAW_TO_WINDOW, TRenderPort::f_PFD_SUPPORT_OPENGL,
                              TRenderPort::f_PFD_DOUBLEBUFFER, TRenderPort::f_PFD_NEED_PALETTE});
    ASSERT_TRUE(host.Show());
    ASSERT_NE(Peer::RenderContext(host.panel()), nullptr);
    EXPECT_EQ(Peer::GLPalette(host.panel()), nullptr);
    EXPECT_TRUE(log.texts.empty());
}

}  // namespace
