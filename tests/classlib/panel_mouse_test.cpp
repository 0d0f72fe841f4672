// TCustomPanel's mouse events: buttons, shift state and client coordinates.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QWindow>

#include "recording_panel.h"

using namespace cls;

namespace {

// Sends QTest mouse input to a RecordingPanel and checks which of its handlers run, in what order,
// and with which button, shift state and position. The PanelMouse fixture shows a host with the
// panel inside and has each handler append a MouseCall to one shared list, which the tests compare
// with the list they expect. Input goes to the panel's own QWindow, except where a handler deletes
// the panel. A MouseCall made from a name alone, such as {"Click"}, keeps the default button,
// shift and position, so events without such arguments still compare equal.
struct MouseCall {
    std::string what;  // Down, Move, Up, Click, DblClick
    TMouseButton button = TMouseButton::mbLeft;
    TShiftState shift = 0;
    int x = 0, y = 0;
    bool operator==(const MouseCall&) const = default;
};

// GoogleTest finds this by its name and argument type, and uses it to print the calls when a
// comparison fails.
void PrintTo(const MouseCall& c, std::ostream* os) {
    *os << c.what << "(" << static_cast<int>(c.button) << ", shift " << static_cast<int>(c.shift)
        << ", " << c.x << ", " << c.y << ")";
}

// QTest moves the pointer to each place before pressing or releasing there;
// these tests look at the presses and releases only.
std::vector<MouseCall> withoutMoves(std::vector<MouseCall> calls) {
    std::erase_if(calls, [](const MouseCall& c) { return c.what == "Move"; });
    return calls;
}

// A shift state holds one bit per member, at the position given by the member's value.
constexpr TShiftState bit(TShiftStateMember m) { return static_cast<TShiftState>(1u << m); }

class PanelMouse : public ::testing::Test {
protected:
    void SetUp() override {
        host.setGeometry(100, 100, 300, 200);
        panel = new RecordingPanel(&host, std::make_shared<PanelLog>());
        panel->setGeometry(50, 40, 120, 90);
        panel->OnMouseDown = [this](TObject* sender, TMouseButton b, TShiftState s, int x, int y) {
            EXPECT_EQ(sender, panel);
            calls.push_back({"Down", b, s, x, y});
        };
        panel->OnMouseMove = [this](TObject* sender, TShiftState s, int x, int y) {
            EXPECT_EQ(sender, panel);
            // A move has no button of its own; mbLeft just fills the field, so expected moves must
            // name it too.
            calls.push_back({"Move", TMouseButton::mbLeft, s, x, y});
        };
        panel->OnMouseUp = [this](TObject* sender, TMouseButton b, TShiftState s, int x, int y) {
            EXPECT_EQ(sender, panel);
            calls.push_back({"Up", b, s, x, y});
        };
        panel->OnClick = [this](TObject* sender) {
            EXPECT_EQ(sender, panel);
            calls.push_back({"Click"});
        };
        panel->OnDblClick = [this](TObject* sender) {
            EXPECT_EQ(sender, panel);
            calls.push_back({"DblClick"});
        };
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // The native window exists once the host has been shown, so this must follow show(). The
        // asserts end a test here rather than let it send input to a null window.
        window = panel->windowHandle();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        Settle();
    }

    QWidget host;
    RecordingPanel* panel = nullptr;
    QWindow* window = nullptr;  // the panel's own native window, as X delivers to it
    std::vector<MouseCall> calls;
};

TEST_F(PanelMouse, EachButtonIsReportedWithItsShiftStateAndPosition) {
    struct Case {
        Qt::MouseButton qt;
        TMouseButton button;
        TShiftStateMember held;
    };
    for (const Case c : {Case{Qt::LeftButton, TMouseButton::mbLeft, ssLeft},
                         Case{Qt::RightButton, TMouseButton::mbRight, ssRight},
                         Case{Qt::MiddleButton, TMouseButton::mbMiddle, ssMiddle}}) {
        calls.clear();
        // Press and release differ in modifier and position, so each report has to take them from
        // its own event.
        QTest::mousePress(window, c.qt, Qt::ShiftModifier, QPoint(10, 20));
        QTest::mouseRelease(window, c.qt, Qt::ControlModifier, QPoint(11, 21));
        // The button being pressed counts as held in its own press, but no longer in its release,
        // which reports just ssCtrl.
        const auto pressShift = static_cast<TShiftState>(bit(ssShift) | bit(c.held));
        std::vector<MouseCall> expected{{"Down", c.button, pressShift, 10, 20}};
        // Only the left button clicks, and its Click comes before the Up.
        if (c.button == TMouseButton::mbLeft) expected.push_back({"Click"});
        expected.push_back({"Up", c.button, bit(ssCtrl), 11, 21});
        EXPECT_EQ(withoutMoves(calls), expected) << static_cast<int>(c.button);
    }
}

TEST_F(PanelMouse, MovesAreReportedWithAndWithoutAButtonDown) {
    QTest::mouseMove(window, QPoint(30, 40));
    QTest::mousePress(window, Qt::LeftButton, Qt::AltModifier, QPoint(30, 40));
    QTest::mouseMove(window, QPoint(35, 47));
    // QTest may add moves of its own around the press, so just the first and last calls are
    // compared.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), (MouseCall{"Move", TMouseButton::mbLeft, 0, 30, 40}));
    // The left button is held during this move; the Alt given with the press does not carry over
    // to it.
    EXPECT_EQ(calls.back(), (MouseCall{"Move", TMouseButton::mbLeft, bit(ssLeft), 35, 47}));
    // Leaves no button held when the test ends.
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(35, 47));
}

TEST_F(PanelMouse, ADragGoesOnOutsideThePanelAndItsReleaseThereIsNoClick) {
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(60, 45));
    // The press is the latest call, so dropping all but the last removes the moves that led up to
    // it.
    calls.erase(calls.begin(), calls.end() - 1);  // from the press on
    // The panel is 120 x 90, so this point is left of it and below it; the coordinates stay
    // relative to the panel and can be negative or past its size.
    QTest::mouseMove(window, QPoint(-30, 140));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(-30, 140));
    EXPECT_EQ(calls, (std::vector<MouseCall>{{"Down", TMouseButton::mbLeft, bit(ssLeft), 60, 45},
                                             {"Move", TMouseButton::mbLeft, bit(ssLeft), -30, 140},
                                             {"Up", TMouseButton::mbLeft, 0, -30, 140}}));
}

TEST_F(PanelMouse, DoubleClickReportsDblClickThenADoubledPress) {
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(5, 6));
    // The first press and release make an ordinary click. The second press reports DblClick ahead
    // of its Down, which carries ssDouble, and its release brings no second Click.
    const std::vector<MouseCall> expected{
        {"Down", TMouseButton::mbLeft, bit(ssLeft), 5, 6},
        {"Click"},
        {"Up", TMouseButton::mbLeft, 0, 5, 6},
        {"DblClick"},
        {"Down", TMouseButton::mbLeft, static_cast<TShiftState>(bit(ssLeft) | bit(ssDouble)), 5, 6},
        {"Up", TMouseButton::mbLeft, 0, 5, 6}};
    EXPECT_EQ(withoutMoves(calls), expected);
}

// The handler that deletes the panel is the last of its event; nothing of the
// panel is touched after it (the widget overloads send each event alone).
TEST_F(PanelMouse, AHandlerThatDeletesThePanelIsTheLastOfItsEvent) {
    for (const bool inDblClick : {false, true}) {
        SCOPED_TRACE(inDblClick ? "OnDblClick" : "OnClick");
        // A panel of its own, since the fixture's handlers and pointers must not be left with a
        // deleted one.
        auto* raw = new RecordingPanel(&host, std::make_shared<PanelLog>());
        raw->setGeometry(0, 0, 40, 30);
        raw->show();
        // Turns null when the panel is destroyed, so the outcome can be checked without touching
        // `raw`.
        QPointer<RecordingPanel> alive = raw;
        std::vector<std::string> seen;
        raw->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
            seen.push_back("Down");
        };
        raw->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
            seen.push_back("Up");
        };
        raw->OnClick = [&, raw](TObject*) {
            seen.push_back("Click");
            // The running handler is itself stored in the panel and is destroyed with it, so
            // nothing captured may be used after the delete.
            if (!inDblClick) delete raw;
        };
        raw->OnDblClick = [&, raw](TObject*) {
            seen.push_back("DblClick");
            delete raw;
        };
        if (inDblClick)
            QTest::mouseDClick(raw, Qt::LeftButton, {}, QPoint(5, 6));
        else
            QTest::mouseClick(raw, Qt::LeftButton, {}, QPoint(5, 6));
        EXPECT_TRUE(alive.isNull());
        // The widget overload of mouseDClick sends the double-click event without a press before
        // it, hence no Down. In the other case Click runs before Up, so the Up is lost along with
        // the panel.
        const std::vector<std::string> expected = inDblClick
                                                      ? std::vector<std::string>{"DblClick"}
                                                      : std::vector<std::string>{"Down", "Click"};
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(PanelMouse, UnassignedEventsAreSkipped) {
    panel->OnMouseDown = nullptr;
    panel->OnMouseMove = nullptr;
    panel->OnMouseUp = nullptr;
    panel->OnClick = nullptr;
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseMove(window, QPoint(7, 8));
    // With the handlers emptied nothing can add to `calls`; the point is that the panel gets
    // through the events without calling an empty one.
    EXPECT_TRUE(calls.empty());
}

}  // namespace
