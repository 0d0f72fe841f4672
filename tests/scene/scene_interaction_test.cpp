// Interaction with a scene window: the ganged scale bars, the animation timer
// and the mouse drag on the panel.
#include <QTimer>
#include <QWindow>

#include "scene_fixture.h"

using namespace cls;

using namespace scenetest;

namespace {

// Drives a child window through its track bars, its timer and its mouse handlers, then checks the
// scale factors, angles and painted frames that result. Bars start at 50, which stands for a
// factor of 1.0, so a factor is the position divided by 50. Tests that count frames create the
// FrameCounter after their setup, so earlier repaints stay out of the count. Drag tests measure
// angles relative to the value at the press, and most send events through the frame's native
// window instead of calling the handlers.
class SceneInteraction : public SceneTest {};

TEST_F(SceneInteraction, GangedMoveBringsAllBarsAlongInThreeFrames) {
    TChild* window = NewStillWindow();
    // The bars are set apart while still unganged, giving 30 / 50 = 0.6 and 80 / 50 = 1.6, so a
    // later jump to a common value is visible on each axis.
    window->RotX->SetPosition(30);
    window->RotZ->SetPosition(80);
    // Checking Gang changes nothing by itself.
    window->Link->SetChecked(true);
    EXPECT_FLOAT_EQ(window->ScaleX, 0.6f);
    EXPECT_FLOAT_EQ(window->ScaleY, 1.0f);
    EXPECT_FLOAT_EQ(window->ScaleZ, 1.6f);
    EXPECT_EQ(window->RotZ->Position(), 80);

    FrameCounter counter(*window);
    window->RotY->SetPosition(60);
    for (TTrackBar* bar : {window->RotX, window->RotY, window->RotZ})
        EXPECT_EQ(bar->Position(), 60);
    EXPECT_FLOAT_EQ(window->ScaleX, 1.2f);
    EXPECT_FLOAT_EQ(window->ScaleY, 1.2f);
    EXPECT_FLOAT_EQ(window->ScaleZ, 1.2f);
    // One user-level move costs three frames, one for each bar that changes position.
    EXPECT_EQ(counter.frames, 3);
}

TEST_F(SceneInteraction, UngangedMoveSetsOnlyItsOwnFactor) {
    TChild* window = NewStillWindow();
    FrameCounter counter(*window);
    window->RotZ->SetPosition(100);
    EXPECT_FLOAT_EQ(window->ScaleZ, 2.0f);
    EXPECT_FLOAT_EQ(window->ScaleX, 1.0f);
    EXPECT_FLOAT_EQ(window->ScaleY, 1.0f);
    EXPECT_EQ(window->RotX->Position(), 50);
    EXPECT_EQ(window->RotY->Position(), 50);
    EXPECT_EQ(counter.frames, 1);
    // Repeating the current position must not reach the handler, so the frame count stays at 1.
    window->RotZ->SetPosition(100);  // no change, no handler
    EXPECT_EQ(counter.frames, 1);
    // Position 1 gives 1 / 50 = 0.02, a very flat but still nonzero factor.
    window->RotX->SetPosition(1);
    EXPECT_FLOAT_EQ(window->ScaleX, 0.02f);
}

TEST_F(SceneInteraction, UserMoveOfABarByKeyboard) {
    TChild* window = NewStillWindow();
    window->Control->setCurrentWidget(window->TabSheet3);
    window->Link->SetChecked(true);
    // One key press steps the bar from 50 to 51, and the gang carries the other two along, so
    // ScaleY becomes 51 / 50 = 1.02.
    QTest::keyClick(window->RotX, Qt::Key_Right);
    EXPECT_EQ(window->RotX->Position(), 51);
    EXPECT_EQ(window->RotY->Position(), 51);
    EXPECT_EQ(window->RotZ->Position(), 51);
    EXPECT_FLOAT_EQ(window->ScaleY, 1.02f);
}

TEST_F(SceneInteraction, StretchingChangesThePicture) {
    TChild* window = NewStillWindow();
    window->AngleY = 0;
    // Walks down the centre column and returns the distance between the first and last lit grey
    // pixel. Only the lower half of the picture is scanned, so the value is an extent within that
    // half and is meaningful only in comparison with another measurement.
    const auto sphereHeight = [window] {
        const Image image = Shown(*window);
        int top = image.height, bottom = -1;
        for (int y = image.height / 2; y < image.height; ++y)
            if (IsLitGrey(image.At(image.width / 2, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        return bottom - top;
    };
    const int normal = sphereHeight();
    // ScaleZ stretches the sphere vertically, ScaleY only along the line of sight.
    window->RotZ->SetPosition(30);
    const int squashed = sphereHeight();
    EXPECT_LT(squashed, normal * 3 / 4);
    // ScaleZ has to return to 1.0 before ScaleY changes, or the last measurement would mix both
    // effects.
    window->RotZ->SetPosition(50);
    window->RotY->SetPosition(30);
    EXPECT_NEAR(sphereHeight(), normal, normal / 10);
}

TEST_F(SceneInteraction, TimerTicksTurnFiveDegreesEachAndStopWithAnimate) {
    // NewWindow is used here because the animation has to be running, unlike in the tests that
    // want a still window.
    TChild* window = NewWindow();
    window->AngleY = 0;
    FrameCounter counter(*window);
    ASSERT_TRUE(WaitFor([window] { return window->AngleY >= 15.0f; }));
    window->Animate->SetChecked(false);
    EXPECT_FALSE(window->Timer1->isActive());
    const float stopped = window->AngleY;
    // Any whole number of ticks from 0 leaves a multiple of 5, so the test need not know how many
    // ticks passed before the stop.
    EXPECT_FLOAT_EQ(std::fmod(stopped, 5.0f), 0.0f);
    EXPECT_GE(counter.frames, static_cast<int>(stopped / 5.0f));  // one per tick, and any exposes
    EXPECT_FLOAT_EQ(window->AngleX, 0.0f);
    // Keeps the event loop running, so a timer that was still active would get the chance to move
    // the angle.
    QTest::qWait(350);
    EXPECT_FLOAT_EQ(window->AngleY, stopped);

    // Resumes from the angle it stopped at.
    window->Animate->SetChecked(true);
    EXPECT_TRUE(window->Timer1->isActive());
    ASSERT_TRUE(WaitFor([&] { return window->AngleY > stopped; }));
    EXPECT_FLOAT_EQ(window->AngleY, stopped + 5.0f);
}

TEST_F(SceneInteraction, TickDrivenByTheTimerEventRepaints) {
    TChild* window = NewStillWindow();
    window->AngleY = 0;
    const Image before = Shown(*window);
    // Calling the handler directly makes the angle exact: 18 ticks of 5 degrees give 90.
    for (int i = 0; i < 18; ++i) window->Timer1Timer(window->Timer1);
    EXPECT_FLOAT_EQ(window->AngleY, 90.0f);
    // Seen edge-on the 3D text covers far fewer pixels.
    const Image after = Shown(*window);
    const auto textPixels = [](const Image& image) {
        return image.Count(0, 26, image.width, 80, IsNotBlack);  // the text's rows
    };
    EXPECT_LT(textPixels(after) * 3, textPixels(before));
}

// Mouse input as the window system delivers it, to the frame's window: the
// widget under a press keeps the mouse until the release.
class SceneDrag : public SceneInteraction {
protected:
    // Converts panel coordinates to frame coordinates. Points outside the panel, negative ones
    // included, are valid and let a drag leave it.
    QPoint OnFrame(TChild& window, QPoint panelPoint) {
        return window.RenderPort1->mapTo(frame_.data(), panelPoint);
    }
    void Press(TChild& w, Qt::MouseButton b, QPoint p) {
        // Sending to the native window leaves it to Qt to choose the receiving widget, which a
        // direct send to the panel would bypass.
        QTest::mousePress(frame_->windowHandle(), b, {}, OnFrame(w, p));
    }
    void Move(TChild& w, QPoint p) { QTest::mouseMove(frame_->windowHandle(), OnFrame(w, p)); }
    void Release(TChild& w, Qt::MouseButton b, QPoint p) {
        QTest::mouseRelease(frame_->windowHandle(), b, {}, OnFrame(w, p));
    }
};

TEST_F(SceneDrag, LeftDragTurnsTheSceneWithThePointer) {
    TChild* window = NewStillWindow();
    const float startY = window->AngleY;
    const float startX = window->AngleX;
    Press(*window, Qt::LeftButton, {60, 100});
    EXPECT_TRUE(window->MouseDragging);
    EXPECT_FLOAT_EQ(window->AngleY, startY);
    // One frame for each move.
    FrameCounter counter(*window);
    // Five moves cover 100 pixels from the press at x = 60, and 20 degrees result, so a pixel is
    // worth 0.2 degrees.
    for (int x = 80; x <= 160; x += 20) Move(*window, {x, 100});
    EXPECT_NEAR(window->AngleY - startY, 20.0f, 1e-4);
    EXPECT_EQ(counter.frames, 5);
    Move(*window, {160, 150});
    EXPECT_NEAR(window->AngleX - startX, 10.0f, 1e-4);
    // Both coordinates fall by 50 pixels, taking 10 degrees off each angle: AngleY goes from +20
    // to +10 and AngleX from +10 back to its start.
    Move(*window, {110, 100});  // up and left subtract
    EXPECT_NEAR(window->AngleY - startY, 10.0f, 1e-4);
    EXPECT_NEAR(window->AngleX - startX, 0.0f, 1e-4);
    Release(*window, Qt::LeftButton, {110, 100});
    EXPECT_FALSE(window->MouseDragging);
    Move(*window, {200, 100});
    EXPECT_NEAR(window->AngleY - startY, 10.0f, 1e-4);
}

TEST_F(SceneDrag, DragGoesOnOutsideThePanelUntilTheRelease) {
    TChild* window = NewStillWindow();
    const float start = window->AngleY;
    Press(*window, Qt::LeftButton, {20, 100});
    // Over the control pane, left of the panel.
    Move(*window, {-80, 100});
    // From x = 20 to x = -80 is -100 pixels, hence -20 degrees.
    EXPECT_NEAR(window->AngleY - start, -20.0f, 1e-4);
    Release(*window, Qt::LeftButton, {-80, 100});
    EXPECT_FALSE(window->MouseDragging);
}

TEST_F(SceneDrag, OtherButtonsDoNotDrag) {
    TChild* window = NewStillWindow();
    const float startY = window->AngleY;
    // A first click activates the window, which may repaint it.
    Press(*window, Qt::RightButton, {60, 100});
    Release(*window, Qt::RightButton, {60, 100});
    FrameCounter counter(*window);
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        Press(*window, button, {60, 100});
        Move(*window, {160, 160});
        Release(*window, button, {160, 160});
    }
    EXPECT_FALSE(window->MouseDragging);
    EXPECT_FLOAT_EQ(window->AngleY, startY);
    EXPECT_EQ(counter.frames, 0);
}

TEST_F(SceneDrag, OnlyTheLeftReleaseEndsADrag) {
    TChild* window = NewStillWindow();
    window->RenderPort1MouseDown(nullptr, TMouseButton::mbLeft, 0, 10, 10);
    // A right release in mid-drag must leave the flag set.
    window->RenderPort1MouseUp(nullptr, TMouseButton::mbRight, 0, 10, 10);
    EXPECT_TRUE(window->MouseDragging);
    const float start = window->AngleY;
    // The drag follows the flag alone, whatever the shift state says.
    window->RenderPort1MouseMove(nullptr, 0, 60, 10);
    EXPECT_NEAR(window->AngleY - start, 10.0f, 1e-4);
    window->RenderPort1MouseUp(nullptr, TMouseButton::mbLeft, 0, 60, 10);
    EXPECT_FALSE(window->MouseDragging);
}

}  // namespace
