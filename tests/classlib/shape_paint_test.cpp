// The shape control: filled with its brush colour, outlined by a black pen,
// reporting mouse buttons over it.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <vector>

#include "classlib/Shape.h"

namespace {

// A TColor holds its bytes as 0x00BBGGRR, the reverse of QColor's argument order. The last case
// shows it: 0x336699 has blue 0x33, green 0x66 and red 0x99, hence QColor(0x99, 0x66, 0x33).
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
        const QImage image = shape.grab().toImage();
        // The centre of the 81 by 25 shape lies well inside the outline, so it shows the brush
        // alone; the corner below lies on the outline.
        EXPECT_EQ(image.pixelColor(40, 12), c.expected) << std::hex << c.colour;
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));  // the pen
    }
}

TEST(Shape, SystemColoursAreResolved) {
    TShape shape;
    shape.resize(20, 20);
    shape.SetBrushColor(clBtnFace);
    // clBtnFace stands for an entry of the system palette, so the expected colour is looked up
    // rather than written out. Red is the low byte of the result.
    const std::int32_t rgb = ColorToRGB(clBtnFace);
    EXPECT_EQ(shape.grab().toImage().pixelColor(10, 10),
              QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
}

TEST(Shape, BrushColourIsAPropertyForFormDescriptions) {
    TShape shape;
    // setProperty returns true only for a declared property that accepts the value; an unknown
    // name would become a dynamic property and give false.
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
    // Both handlers append to this one list, so the order of calls is kept: click n leaves its
    // press at index 2n and its release at 2n + 1.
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
    // Stops here on a wrong count, since the indexing below needs all six entries.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_FALSE(events[0].up);
    EXPECT_EQ(events[0].button, TMouseButton::mbLeft);
    // The shift state is a set of bits. On a press it already includes the button going down.
    EXPECT_EQ(events[0].shift, 1u << ssLeft);
    EXPECT_TRUE(events[1].up);
    EXPECT_EQ(events[1].button, TMouseButton::mbLeft);
    EXPECT_EQ(events[1].x, 10);
    EXPECT_EQ(events[1].y, 5);
    EXPECT_EQ(events[3].button, TMouseButton::mbRight);
    // On a release the button is no longer in the set, so only the modifier key remains.
    EXPECT_EQ(events[3].shift, 1u << ssShift);
    EXPECT_EQ(events[3].x, 70);
    EXPECT_EQ(events[5].button, TMouseButton::mbMiddle);
    EXPECT_EQ(events[5].shift, 1u << ssCtrl);
}

}  // namespace
