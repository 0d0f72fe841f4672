// Exceptions: one escaping a handler is shown once and the program goes on;
// one escaping the creation of a form is shown and the loop is not run.
#include <stdexcept>

#include "app_fixture.h"
#include "classlib/ColorDialog.h"
#include "classlib/Exceptions.h"
#include "renderport_test_peer.h"

using namespace cls;

using namespace apptest;

using Peer = TRenderPortTestPeer;

namespace {

class Failures : public ProgramTest {};

TEST_F(Failures, ExceptionInAHandlerIsShownOnceAndTheProgramGoesOn) {
    MessageLog messages;
    frame_->New1Click();
    auto* scene = qobject_cast<TChild*>(SceneWindows().first()->widget());
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(WaitFor([scene] { return Peer::RenderContext(*scene->RenderPort1) != nullptr; }));
    scene->Control->setCurrentWidget(scene->Colors);

    // SetAnswer hands back the answer it replaces. It is put back right after the click, before
    // any ASSERT can leave the test, so the throwing one does not reach later tests.
    const auto previous = TColorDialog::SetAnswer([](TColor) -> std::optional<TColor> {
        throw Exception("The colour dialog could not be opened");
    });
    QTest::mouseClick(scene->BackgroundColor, Qt::LeftButton);
    TColorDialog::SetAnswer(previous);

    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, TMessageKind::Error);
    // The answer threw instead of returning a colour, so the button must still have the black it
    // had before the click.
    EXPECT_EQ(messages.entries[0].text, "The colour dialog could not be opened");
    // The handler stopped where it raised; the window and the frame go on.
    EXPECT_EQ(scene->BackgroundColor->BrushColor(), clBlack);
    // The angle is read after the failure, so a larger value later shows that the animation still
    // runs.
    const float angle = scene->AngleY;
    EXPECT_TRUE(WaitFor([&] { return scene->AngleY > angle; }));
    frame_->New1->trigger();
    EXPECT_EQ(SceneWindows().size(), 2);
    EXPECT_EQ(messages.entries.size(), 1u);
}

TEST_F(Failures, FormThatCannotBeCreatedEndsTheProgramWithoutTheLoop) {
    MessageLog messages;
    delete frame_.data();  // no MDI frame: a scene window cannot be made
    RunDeferredDeletes();
    bool loopRan = false;
    // Starts at -1 so that the 0 checked below can only have come from RunGuarded.
    int result = -1;
    {
        TApplicationForms owned;
        // The TChild constructor throws before Add is called, so `owned` stays empty and has
        // nothing to free at the end of the block.
        result = RunGuarded([&] { owned.Add(new TChild(qApp)); }, [&] { loopRan = true; });
    }
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(loopRan);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, TMessageKind::Error);
    EXPECT_FALSE(messages.entries[0].text.empty());
}

TEST_F(Failures, GuardShowsWhatEscapesTheLoopAndAlwaysReturnsZero) {
    MessageLog messages;
    EXPECT_EQ(RunGuarded([] {}, [] {}), 0);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(RunGuarded([] {}, [] { throw Exception("loop failed"); }), 0);
    // Here the creation step throws, and a plain std::runtime_error rather than the class
    // library's Exception; its what() text must be shown just the same.
    EXPECT_EQ(RunGuarded([] { throw std::runtime_error("out of memory"); }, [] {}), 0);
    ASSERT_EQ(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries[0].text, "loop failed");
    EXPECT_EQ(messages.entries[1].text, "out of memory");
}

TEST_F(Failures, ApplicationFormsGoLastMadeFirstSkippingFreedOnes) {
    // Declared before `owned`, because the destroyed handlers write to it while `owned` is being
    // torn down.
    std::vector<std::string> order;
    QPointer<QObject> freed;
    {
        TApplicationForms owned;
        for (const char* name : {"frame", "scene", "about"}) {
            QObject* form = owned.Add(new QObject);
            form->setObjectName(name);
            QObject::connect(form, &QObject::destroyed,
                             [&order, name] { order.emplace_back(name); });
            if (std::string(name) == "scene") freed = form;
        }
        // Records "scene" at once. The end of the block then frees "about" and "frame", last made
        // first; a second delete of the scene form would be an error.
        delete freed.data();  // closed by the user before the end
    }
    EXPECT_EQ(order, (std::vector<std::string>{"scene", "about", "frame"}));
}

}  // namespace
