// QWidget::grab and QWidget::render of a window that holds panels show each
// panel's last frame, without painting it anew.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QTest>

#include "panel_test_util.h"

using namespace cls;

namespace {

// A main window whose central widget holds two panels side by side.
class TwoPanels : public ::testing::Test {
protected:
    void SetUp() override {
        auto* central = new QWidget;
        auto* row = new QHBoxLayout(central);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (int i = 0; i < 2; ++i) {
            auto* panel = new TRenderPort(central);
            panel->setMinimumSize(100, 80);
            const float red = i == 0 ? 1.0f : 0.0f;
            // `red` is captured by value because it ends with each loop pass; `this` is needed for
            // the shared paint count.
            panel->OnPaint = [this, red](cls::TObject*) {
                ++paints;
                glClearColor(red, 1.0f - red, 0.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
            };
            row->addWidget(panel);
            panels[i] = panel;
        }
        window.setCentralWidget(central);
        window.resize(200, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Gives each panel a finished frame before a test notes the paint count.
        for (TRenderPort* panel : panels) panel->Repaint();
        QCoreApplication::processEvents();
    }

    // The colour at the centre of each panel's area in `image` (of the window).
    void ExpectBothPanels(const QImage& image) {
        ASSERT_FALSE(image.isNull());
        const double ratio = image.devicePixelRatio();
        const QRgb expected[2] = {qRgb(255, 0, 0), qRgb(0, 255, 0)};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "left panel" : "right panel");
            // The area is in the window's logical pixels, so each sample is scaled by the image's
            // ratio: logical 50 is image pixel 100 at ratio 2.
            const QRect area(panels[i]->mapTo(&window, QPoint(0, 0)), panels[i]->size());
            int wrong = 0;
            // Samples every third pixel away from the edges; a 100 x 80 panel gives 32 x 25 = 800
            // samples. Misses are counted, so a bad panel reports one failure with its extent.
            for (int y = area.top() + 2; y < area.bottom() - 2; y += 3)
                for (int x = area.left() + 2; x < area.right() - 2; x += 3)
                    if (image.pixel(qRound(x * ratio), qRound(y * ratio)) != expected[i]) ++wrong;
            EXPECT_EQ(wrong, 0);
        }
    }

    rptest::MessageLog log;
    QMainWindow window;
    // Not owned here: the panels are children of the central widget and are deleted with the
    // window.
    TRenderPort* panels[2] = {};
    int paints = 0;
};

TEST_F(TwoPanels, GrabAndRenderShowEachPanelsLastFrame) {
    const int before = paints;
    ExpectBothPanels(window.grab().toImage());

    // Sized in device pixels and then given the window's ratio, so that render can draw in logical
    // coordinates.
    QImage rendered(window.size() * window.devicePixelRatioF(), QImage::Format_RGB32);
    rendered.setDevicePixelRatio(window.devicePixelRatioF());
    // White is neither panel's colour, so an area that render leaves out counts as wrong.
    rendered.fill(Qt::white);
    window.render(&rendered);
    ExpectBothPanels(rendered);

    EXPECT_EQ(paints, before) << "the frames on show are drawn, not painted anew";
    EXPECT_TRUE(log.texts.empty());
}

}  // namespace
