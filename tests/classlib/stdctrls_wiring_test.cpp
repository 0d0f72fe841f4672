// The standard controls report what the handlers rely on: a check box clicks
// on every change of state (grayed included, program changes included), a
// radio button only when it becomes checked, a track bar on every change of
// position before the setter returns.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <vector>

#include "classlib/StdCtrls.h"

using namespace cls;

namespace {

// One row of the table below: the state set beforehand, the state then asked for, and how many
// Click signals that second step must give.
struct StateChange {
    TCheckBoxState from;
    TCheckBoxState to;
    int clicks;
};

class CheckBoxClicks : public ::testing::TestWithParam<StateChange> {};

TEST_P(CheckBoxClicks, ReportsEveryChangeOfState) {
    TCheckBox box;
    // The starting state is set before the handler is connected, so reaching it is not counted.
    box.SetState(GetParam().from);
    int clicks = 0;
    TObject* sender = nullptr;
    QObject::connect(&box, &TCheckBox::Click, [&](TObject* s) {
        ++clicks;
        sender = s;
    });
    box.SetState(GetParam().to);
    EXPECT_EQ(clicks, GetParam().clicks);
    EXPECT_EQ(box.State(), GetParam().to);
    // In the rows that expect no click the handler never runs and sender stays null, so it is
    // checked only after a click.
    if (clicks > 0) {
        EXPECT_EQ(sender, &box);
    }
}

// All nine ordered pairs of the three states: the six that differ expect one click, the three that
// repeat a state expect none.
INSTANTIATE_TEST_SUITE_P(
    AllPairs, CheckBoxClicks,
    ::testing::Values(StateChange{cbUnchecked, cbChecked, 1},
                      StateChange{cbChecked, cbUnchecked, 1}, StateChange{cbUnchecked, cbGrayed, 1},
                      StateChange{cbGrayed, cbUnchecked, 1}, StateChange{cbChecked, cbGrayed, 1},
                      StateChange{cbGrayed, cbChecked, 1}, StateChange{cbChecked, cbChecked, 0},
                      StateChange{cbUnchecked, cbUnchecked, 0},
                      StateChange{cbGrayed, cbGrayed, 0}));

TEST(CheckBox, GrayedReadsAsUnchecked) {
    TCheckBox box;
    box.SetState(cbGrayed);
    EXPECT_FALSE(box.Checked());
    // Checking a grayed box must really move it to checked, although Checked() was false for
    // grayed just as it is for unchecked.
    box.SetChecked(true);
    EXPECT_TRUE(box.Checked());
    // The handler already sees the new state when it runs.
    bool seen = true;
    // seen starts as true, so it can turn false only if the handler runs and already reads the new
    // state.
    QObject::connect(&box, &TCheckBox::Click, [&] { seen = box.Checked(); });
    box.SetChecked(false);
    EXPECT_FALSE(seen);
}

TEST(CheckBox, UserClickReportsOnce) {
    QWidget window;
    auto* box = new TCheckBox(&window);
    box->setText("Lighting");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int clicks = 0;
    QObject::connect(box, &TCheckBox::Click, [&] { ++clicks; });
    // The mouse click goes through the widget's own event handling instead of SetState, and must
    // still give a single Click as the box goes from unchecked to checked.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(box->Checked());
}

TEST(RadioButton, ClicksOnlyWhenItBecomesCheckedAfterItsSiblings) {
    QWidget page;
    TRadioButton a(&page), b(&page), c(&page);
    // Checked before the handlers are connected, so it leaves no entry in the log.
    a.SetChecked(true);
    std::vector<std::string> log;
    // Each click logs its button's letter, with "!" added unless exactly one of the three is
    // checked at that moment. A sibling still checked during c's click would give "c!" and fail
    // the comparison at the end.
    for (TRadioButton* button : {&a, &b, &c})
        QObject::connect(button, &TRadioButton::Click, [&, button](TObject* sender) {
            EXPECT_EQ(sender, button);
            // Siblings are already unchecked when the click comes.
            log.push_back(std::string(button == &a   ? "a"
                                      : button == &b ? "b"
                                                     : "c") +
                          (a.Checked() + b.Checked() + c.Checked() == 1 ? "" : "!"));
        });
    c.SetChecked(true);
    EXPECT_FALSE(a.Checked());
    c.SetChecked(true);  // already checked: nothing
    b.SetChecked(true);
    // Buttons a and c also lose their check along the way, but becoming unchecked adds no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b"}));
}

TEST(TrackBar, ReportsChangesBeforeTheSetterReturns) {
    TTrackBar bar;
    bar.setRange(1, 100);
    bar.SetPosition(50);
    std::vector<int> seen;
    QObject::connect(&bar, &TTrackBar::Change, [&](TObject* sender) {
        EXPECT_EQ(sender, &bar);
        seen.push_back(bar.Position());
    });
    bar.SetPosition(60);
    // No event loop runs between the setter and this check, so the entry can only have been made
    // during SetPosition.
    EXPECT_EQ(seen, std::vector<int>{60});
    bar.SetPosition(60);  // the position it has: nothing
    EXPECT_EQ(seen, std::vector<int>{60});
    // The handler reads Position() rather than the value asked for, so 500 is logged as 100, the
    // top of the range.
    bar.SetPosition(500);  // kept to the range, still a change
    EXPECT_EQ(seen, (std::vector<int>{60, 100}));
    EXPECT_EQ(bar.orientation(), Qt::Horizontal);
}

TEST(TrackBar, NestedSetsFromTheHandlerRunInside) {
    TTrackBar x, y;
    std::vector<std::string> calls;
    QObject::connect(&x, &TTrackBar::Change, [&] {
        calls.push_back("x in");
        y.SetPosition(x.Position());
        calls.push_back("x out");
    });
    QObject::connect(&y, &TTrackBar::Change, [&] { calls.push_back("y"); });
    // A direct call puts "y" between "x in" and "x out". If y's change were reported later, "y"
    // would be missing from the middle.
    x.SetPosition(42);
    EXPECT_EQ(calls, (std::vector<std::string>{"x in", "y", "x out"}));
}

TEST(TrackBar, UserMoveReportsAChange) {
    QWidget window;
    auto* bar = new TTrackBar(&window);
    bar->setRange(1, 100);
    bar->SetPosition(50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int changes = 0;
    QObject::connect(bar, &TTrackBar::Change, [&] { ++changes; });
    // One press of the right arrow key moves the bar by a single step, from 50 to 51. The key's
    // release must not add a second change.
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(bar->Position(), 51);
}

}  // namespace
