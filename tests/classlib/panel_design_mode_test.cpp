// A custom panel in design mode: a plain widget the designer paints and grabs,
// erased before every paint into an image its canvas draws on.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "classlib/Bitmaps.h"
#include "classlib/ExtCtrls.h"

using namespace cls;
using namespace winapi;

namespace {

// Erases to its colour and paints a red square, through its canvas.
class DesignPanel : public TCustomPanel {
public:
    using TCustomPanel::TCustomPanel;
    // Filled by Dispatch and Paint in the order they run; a test clears it just before a grab to
    // see that paint alone.
    std::vector<std::string> messages;
    TColor face = clBtnFace;

protected:
    // Notes the message and erases through the canvas first, then lets TCustomPanel handle it.
    void Dispatch(void* Message) override {
        auto* message = static_cast<TMessage*>(Message);
        if (message->Msg == WM_CREATE) messages.push_back("WM_CREATE");
        if (message->Msg == WM_ERASEBKGND) {
            messages.push_back("WM_ERASEBKGND");
            Canvas()->FillRect(ClientRect(), face);
        }
        TCustomPanel::Dispatch(Message);
    }
    void Paint() override {
        messages.push_back("Paint");
        // The right and bottom edges of a RECT are excluded, so this covers pixels 2 to 5: (3, 3)
        // is red, (20, 15) keeps the face colour.
        Canvas()->FillRect(RECT{2, 2, 6, 6}, clRed);
    }
};

TEST(PanelDesignMode, PaintsAsAPlainWidgetThroughItsCanvas) {
    QWidget host;
    host.resize(60, 40);
    auto* panel = new DesignPanel(nullptr);
    // Design mode is set before the panel has a parent or is shown, so no native window is made
    // for it on the way.
    panel->SetDesigning(true);
    panel->setParent(&host);
    panel->setGeometry(0, 0, 30, 20);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // internalWinId() reports the window without making one, whereas winId() would create it.
    EXPECT_EQ(panel->internalWinId(), 0u);
    EXPECT_TRUE(panel->ComponentState() & (1u << csDesigning));

    // Showing the host may have painted the panel already.
    panel->messages.clear();
    const QImage first = panel->grab().toImage();
    EXPECT_EQ(panel->messages, (std::vector<std::string>{"WM_ERASEBKGND", "Paint"}));
    // ColorToRGB turns the system colour into a plain one with red in the lowest byte, then green,
    // then blue.
    const QColor face(ColorToRGB(clBtnFace) & 0xFF, (ColorToRGB(clBtnFace) >> 8) & 0xFF,
                      (ColorToRGB(clBtnFace) >> 16) & 0xFF);
    EXPECT_EQ(first.pixelColor(20, 15), face);
    EXPECT_EQ(first.pixelColor(3, 3), QColor(Qt::red));
    // The canvas image outlives the paint, so its pixels can still be read here.
    EXPECT_EQ(panel->Canvas()->Pixels(3, 3), clRed);
    EXPECT_EQ(panel->Canvas()->Pixels(20, 15), ColorToRGB(clBtnFace));

    // Every paint erases afresh, also at a new size.
    panel->face = clBlue;
    panel->resize(40, 30);
    panel->messages.clear();
    const QImage second = panel->grab().toImage();
    EXPECT_EQ(panel->messages, (std::vector<std::string>{"WM_ERASEBKGND", "Paint"}));
    EXPECT_EQ(second.size(), QSize(40, 30));
    // This point lies outside the former 30 x 20, so blue here shows that the image grew with the
    // panel.
    EXPECT_EQ(second.pixelColor(35, 25), QColor(Qt::blue));
    EXPECT_EQ(std::count(panel->messages.begin(), panel->messages.end(), "WM_CREATE"), 0);
}

TEST(PanelDesignMode, APanelLeavingDesignModeGetsItsNativeWindowAgain) {
    QWidget host;
    auto* panel = new DesignPanel(nullptr);
    panel->SetDesigning(true);
    panel->SetDesigning(false);
    panel->setParent(&host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_NE(panel->internalWinId(), 0u);
    // Being first, WM_CREATE came before any erase or paint.
    EXPECT_EQ(panel->messages.front(), "WM_CREATE");
}

}  // namespace
