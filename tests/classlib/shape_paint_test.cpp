// The shape control: filled with its brush colour, outlined by a black pen,
// every device pixel painted (read from the X server, at the ratios the suite
// runs at), reporting mouse buttons over it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <vector>

#include "classlib/Shape.h"
#include "form_test_support.h"
#include "x_window_probe.h"

using namespace cls;

namespace {

// Each case grabs an 81x25 shape without showing it and reads a pixel well inside and one in the
// corner. A TColor keeps red in its low byte, so 0x336699 is red 0x99, green 0x66, blue 0x33,
// which is the QColor expected of the last case.
TEST(Shape, FillsWithItsBrushColour) {
    const struct {
        TColor colour;
        QColor expected;
    } cases[] = {{clBlack, QColor(0, 0, 0)},
                 {clSilver, QColor(192, 192, 192)},
                 {clAqua, QColor(0, 255, 255)},
                 {static_cast<TColor>(0x336699), QColor(0x99, 0x66, 0x33)}};
    for (const auto& c : cases) {
        TShape shape;
        shape.resize(81, 25);
        shape.SetBrushColor(c.colour);
        EXPECT_EQ(shape.BrushColor(), c.colour);
        // The grabbed image is measured in device pixels. At a ratio above 1, (40, 12) is no
        // longer the centre but still lies inside the outline, and (0, 0) is still on it.
        const QImage image = shape.grab().toImage();
        EXPECT_EQ(image.pixelColor(40, 12), c.expected) << std::hex << c.colour;
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));  // the pen
    }
}

// The runs of equal colour along a row or column of `image`, from `from` by `step`.
std::vector<std::pair<QRgb, int>> Runs(const QImage& image, QPoint from, QPoint step) {
    std::vector<std::pair<QRgb, int>> runs;
    // The walk ends when the point leaves the image, so step must not be zero. A null image
    // contains no point and gives no runs.
    for (QPoint p = from; image.rect().contains(p); p += step) {
        // Dropping the top byte leaves plain RGB, so callers can compare with values such as
        // 0x00FFFF whatever the alpha is.
        const QRgb c = image.pixel(p) & 0xFFFFFF;
        if (runs.empty() || runs.back().first != c)
            runs.push_back({c, 1});
        else
            ++runs.back().second;
    }
    return runs;
}

TEST(Shape, PaintsEveryDevicePixelWithAnEvenOutline) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "reads X pixels";
    // A red cover shows first where the shape will be, at an odd logical place
    // (fractional device pixels at ratio 1.5); the shape takes its place in one turn.
    QWidget window;
    // At ratio 1.5 the cover's left edge, 7, falls on device pixel 10.5 and its top edge, 5, on
    // 7.5, so the edges must be rounded. That is where an unpainted strip could remain.
    window.resize(120, 60);
    QWidget cover(&window);
    cover.setGeometry(7, 5, 41, 13);
    cover.setAutoFillBackground(true);
    QPalette red = cover.palette();
    red.setColor(QPalette::Window, Qt::red);
    cover.setPalette(red);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto shown = [&] { return XWindowImage(window.winId()); };
    const QPoint middle = (QPointF(27, 11) * window.devicePixelRatioF()).toPoint();
    // The red has to reach the X server before the swap. Otherwise the search for old pixels below
    // would pass without there ever having been any.
    ASSERT_TRUE(testsupport::WaitFor([&] { return shown().pixel(middle) == qRgb(255, 0, 0); }));

    TShape shape(&window);
    shape.setGeometry(cover.geometry());
    shape.SetBrushColor(clAqua);
    cover.hide();
    shape.show();
    ASSERT_TRUE(testsupport::WaitFor([&] { return shown().pixel(middle) == qRgb(0, 255, 255); }));
    const QImage image = shown();
    // The whole window is searched, not just the shape's rectangle, because a rounded edge can
    // leave an old pixel just outside it.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixel(x, y) & 0xFFFFFF, 0xFF0000u) << "old pixel at " << x << ", " << y;

    // Across the middle: background, outline, brush, outline, background.
    const int expected = std::max(1, qRound(window.devicePixelRatioF()));
    // One scan runs along the row through the middle, the other down the column through it, so all
    // four sides of the outline are measured. The width expected is 1 device pixel at ratio 1 and
    // 2 at ratio 1.5.
    for (const auto& [from, step] : {std::pair{QPoint(0, middle.y()), QPoint(1, 0)},
                                     std::pair{QPoint(middle.x(), 0), QPoint(0, 1)}}) {
        const auto runs = Runs(image, from, step);
        // This has to be an ASSERT, since the lines below index up to runs[3]. A gap between
        // outline and brush, or a blended edge, would show as an extra run.
        ASSERT_EQ(runs.size(), 5u) << (step.x() ? "row" : "column");
        EXPECT_EQ(runs[1], std::pair(0u, expected));
        EXPECT_EQ(runs[2].first, 0x00FFFFu);
        EXPECT_EQ(runs[3], std::pair(0u, expected));
    }
}

TEST(Shape, SystemColoursAreResolved) {
    TShape shape;
    shape.resize(20, 20);
    shape.SetBrushColor(clBtnFace);
    // clBtnFace stands for a system colour, so the expected value comes from ColorToRGB and is
    // taken apart from the low byte up: red, green, blue.
    const std::int32_t rgb = ColorToRGB(clBtnFace);
    EXPECT_EQ(shape.grab().toImage().pixelColor(10, 10),
              QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
}

TEST(Shape, BrushColourIsAPropertyForFormDescriptions) {
    TShape shape;
    // setProperty returns true only for a property the class declares, not for a dynamic one made
    // on the spot. The number has blue and green at 0xFF and red at 0, which is clAqua.
    EXPECT_TRUE(shape.setProperty("BrushColor", 0xFFFF00));
    EXPECT_EQ(shape.BrushColor(), clAqua);
    EXPECT_EQ(shape.focusPolicy(), Qt::NoFocus);
}

TEST(Shape, ReportsButtonsShiftAndPlace) {
    TShape shape;
    shape.resize(81, 25);
    shape.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shape));
    struct Event {
        bool up;
        TMouseButton button;
        TShiftState shift;
        int x, y;
    };
    std::vector<Event> events;
    QObject::connect(&shape, &TShape::MouseDown,
                     [&](TObject* sender, TMouseButton b, TShiftState s, int x, int y) {
                         EXPECT_EQ(sender, &shape);
                         events.push_back({false, b, s, x, y});
                     });
    QObject::connect(&shape, &TShape::MouseUp,
                     [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
                         events.push_back({true, b, s, x, y});
                     });
    QTest::mouseClick(&shape, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseClick(&shape, Qt::RightButton, Qt::ShiftModifier, QPoint(70, 20));
    QTest::mouseClick(&shape, Qt::MiddleButton, Qt::ControlModifier, QPoint(3, 4));
    // Each click gives a press and then a release, so even entries are presses and odd ones
    // releases: 0 and 1 left, 2 and 3 right, 4 and 5 middle.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_FALSE(events[0].up);
    EXPECT_EQ(events[0].button, TMouseButton::mbLeft);
    // At a press the shift state already includes the button going down. At a release that button
    // is gone from it, so entry 3 holds only ssShift and entry 5 only ssCtrl.
    EXPECT_EQ(events[0].shift, 1u << ssLeft);
    EXPECT_TRUE(events[1].up);
    EXPECT_EQ(events[1].button, TMouseButton::mbLeft);
    EXPECT_EQ(events[1].x, 10);
    EXPECT_EQ(events[1].y, 5);
    EXPECT_EQ(events[3].button, TMouseButton::mbRight);
    EXPECT_EQ(events[3].shift, 1u << ssShift);
    EXPECT_EQ(events[3].x, 70);
    EXPECT_EQ(events[5].button, TMouseButton::mbMiddle);
    EXPECT_EQ(events[5].shift, 1u << ssCtrl);
}

}  // namespace
