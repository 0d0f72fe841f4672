// TCustomPanel: the native window's life as messages, painting and resizing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "classlib/Dialogs.h"

#include "recording_panel.h"

using namespace cls;
using namespace winapi;

namespace {

using Strings = std::vector<std::string>;

class CustomPanel : public ::testing::Test {
protected:
    // The host is left hidden, so the panel has no native window until a test shows the host or
    // asks for the handle. The position and size set here are the ones the tests look for later in
    // the window parameters and the first Resize entry.
    void SetUp() override {
        host.setGeometry(100, 100, 200, 150);
        panel = new RecordingPanel(&host, log);
        panel->setGeometry(10, 20, 100, 80);
    }
    // A failed ASSERT here leaves only this helper; the calling test carries on.
    void showHost() {
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // Exposure alone does not mean that the panel has painted. Waiting for the logged paint
        // and then settling keeps late startup events out of a log the test clears afterwards.
        ASSERT_TRUE(WaitForPaint(*log));
        Settle();
    }

    // Declared before the host, so it is destroyed after it. The test's own share also keeps the
    // entries readable once the panel is gone.
    std::shared_ptr<PanelLog> log = std::make_shared<PanelLog>();
    QWidget host;
    // Owned by the host as its child. A test may still delete it early, because a QObject removes
    // itself from its parent.
    RecordingPanel* panel = nullptr;
};

TEST_F(CustomPanel, ShowingCreatesTheWindowOnceAfterCreateParams) {
    EXPECT_FALSE(panel->HandleAllocated());
    EXPECT_TRUE(log->empty());
    showHost();

    // Guards the two indexed reads below, which would otherwise run past the end of a short log.
    ASSERT_GE(log->size(), 2u);
    EXPECT_EQ((*log)[0].what, "CreateParams");
    EXPECT_EQ((*log)[1].what, "WM_CREATE");
    EXPECT_EQ(Count(*log, "WM_CREATE"), 1);
    EXPECT_EQ(Count(*log, "CreateParams"), 1);
    EXPECT_TRUE((*log)[1].windowExists);
    EXPECT_TRUE(panel->HandleAllocated());
    EXPECT_EQ(panel->Handle(), (*log)[1].window);

    // What the window was made with, as the subclass left it.
    const TCreateParams& params = panel->WindowParams();
    // Only the listed bits are compared, so further style flags do not fail the test.
    EXPECT_EQ(params.Style & (WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
              WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_EQ(params.WindowClassStyle & CS_OWNDC, CS_OWNDC);
    EXPECT_EQ(params.X, 10);
    EXPECT_EQ(params.Y, 20);
    EXPECT_EQ(params.Width, 100);
    EXPECT_EQ(params.Height, 80);
}

TEST_F(CustomPanel, BackgroundIsErasedOnceBeforeTheFirstPaintThenPaintsFollow) {
    showHost();
    // These are positions in the log, so comparing them checks the order of events: creation, then
    // erase, then paint. The erase has to come later than creation, so a missing one, at -1, fails
    // too.
    const long erase = IndexOf(*log, "WM_ERASEBKGND");
    const long paint = IndexOf(*log, "Paint");
    ASSERT_NE(paint, -1);
    EXPECT_GT(erase, IndexOf(*log, "WM_CREATE"));
    EXPECT_LT(erase, paint);
    EXPECT_EQ(Count(*log, "WM_ERASEBKGND"), 1);
    EXPECT_EQ(Count(*log, "Resize 100x80"), 1);  // the first size, after creation
    EXPECT_GT(IndexOf(*log, "Resize 100x80"), IndexOf(*log, "WM_CREATE"));
}

TEST_F(CustomPanel, HandleMakesTheWindowAtOnce) {
    // The host is never shown here, so asking for the handle is what forces creation. Exactly two
    // entries are expected: no erase, resize or paint.
    const HWND handle = panel->Handle();
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(Names(*log), (Strings{"CreateParams", "WM_CREATE"}));
    EXPECT_EQ((*log)[1].window, handle);
    // A second request must return the same window and log nothing more.
    EXPECT_EQ(panel->Handle(), handle);
    EXPECT_EQ(log->size(), 2u);
}

TEST_F(CustomPanel, RepaintPaintsBeforeItReturnsAndInvalidateLater) {
    showHost();
    log->clear();
    panel->Repaint();
    // No event loop runs between the call and this check, so the paint must have happened inside
    // Repaint, and without an erase.
    EXPECT_EQ(Names(*log), Strings{"Paint"});

    log->clear();
    panel->Invalidate();
    // Invalidate only schedules the paint; it arrives once WaitForPaint lets events run.
    EXPECT_TRUE(log->empty());
    EXPECT_TRUE(WaitForPaint(*log));
    Settle();
    EXPECT_EQ(Count(*log, "WM_ERASEBKGND"), 0);
}

TEST_F(CustomPanel, ResizeFollowsEveryChangeOfSizeOnceTheWindowExists) {
    // A size set before creation is not reported by itself. The new window then announces just the
    // latest size, 60x40, not the 100x80 from SetUp.
    panel->resize(60, 40);  // no window yet: nothing to tell
    EXPECT_TRUE(log->empty());
    showHost();
    EXPECT_EQ(Count(*log, "Resize 60x40"), 1);

    log->clear();
    panel->resize(150, 90);
    // Checked without waiting, so the notification has to come from within resize itself.
    EXPECT_EQ(Names(*log), Strings{"Resize 150x90"});
}

TEST_F(CustomPanel, DestroyedWhileStillTheSubclassAndBeforeItsWindowGoes) {
    showHost();
    // Taken before the delete, since the panel cannot be asked for it afterwards.
    const HWND window = panel->Handle();
    log->clear();
    // During a base class destructor, virtual calls no longer reach the subclass's overrides. The
    // message must therefore be sent while the object is still whole for the subclass to record
    // it.
    delete panel;
    ASSERT_EQ(Names(*log), Strings{"WM_DESTROY"});
    EXPECT_EQ((*log)[0].window, window);
    EXPECT_TRUE((*log)[0].windowExists);
    EXPECT_FALSE(XWindowExists(window));
}

TEST_F(CustomPanel, DestroyWindowHandleRunsTheDestructionOnce) {
    showHost();
    log->clear();
    panel->DestroyNow();
    // The second call finds no window left and must log nothing, and so must the later delete.
    panel->DestroyNow();
    EXPECT_EQ(Names(*log), Strings{"WM_DESTROY"});
    delete panel;
    EXPECT_EQ(Names(*log), Strings{"WM_DESTROY"});
}

TEST(CustomPanelOwner, ItsWindowGoesWithTheWindowOfItsOwner) {
    auto log = std::make_shared<PanelLog>();
    auto host = std::make_unique<QWidget>();
    new RecordingPanel(host.get(), log);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    ASSERT_TRUE(WaitForPaint(*log));
    log->clear();
    // Deleting the host deletes its child panel, whose window must still exist when WM_DESTROY
    // arrives.
    host.reset();
    ASSERT_EQ(Names(*log), Strings{"WM_DESTROY"});
    EXPECT_TRUE((*log)[0].windowExists);
}

// Both sequences again, with a new X window, and the erase before its first paint.
void expectRecreated(const PanelLog& log, HWND oldWindow) {
    const Strings names = Names(log);
    // Protects the indexed reads below. The caller must clear the log just before reparenting,
    // since the positions are counted from the start.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "WM_DESTROY");
    EXPECT_EQ(log[0].window, oldWindow);
    EXPECT_TRUE(log[0].windowExists);
    EXPECT_EQ(names[1], "CreateParams");
    EXPECT_EQ(names[2], "WM_CREATE");
    EXPECT_NE(log[2].window, oldWindow);
    EXPECT_EQ(Count(log, "WM_DESTROY"), 1);
    EXPECT_EQ(Count(log, "WM_CREATE"), 1);
    const long erase = IndexOf(log, "WM_ERASEBKGND");
    // Index 2 is the new WM_CREATE, so the erase belongs to the new window, not the old one.
    EXPECT_GT(erase, 2);
    EXPECT_LT(erase, IndexOf(log, "Paint"));
    EXPECT_FALSE(XWindowExists(oldWindow));
}

TEST_F(CustomPanel, ReparentingToAnotherTopLevelWindowMakesANewWindow) {
    showHost();
    QWidget other;
    other.setGeometry(400, 100, 200, 150);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const HWND before = panel->Handle();
    log->clear();

    // setParent hides a widget, so without the show that follows no paint would ever come.
    panel->setParent(&other);
    panel->show();
    ASSERT_TRUE(WaitForPaint(*log));
    Settle();

    expectRecreated(*log, before);
    EXPECT_EQ(panel->Handle(), (*log)[2].window);
    EXPECT_EQ(panel->parentWidget(), &other);
}

TEST_F(CustomPanel, ReparentingToAHiddenWindowPaintsOnlyOnceThatIsShown) {
    showHost();
    const HWND before = panel->Handle();
    QWidget hidden;
    hidden.resize(200, 150);
    log->clear();

    panel->setParent(&hidden);
    // Under a hidden parent this only marks the panel to appear along with it.
    panel->show();
    Settle();
    // Qt gives the new parent its native window at once, so the panel's
    // new window is made at once too; nothing is painted while hidden.
    EXPECT_EQ(Names(*log), (Strings{"WM_DESTROY", "CreateParams", "WM_CREATE"}));

    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    ASSERT_TRUE(WaitForPaint(*log));
    Settle();
    // The log was not cleared after the first check, so the whole sequence, from the old window's
    // end to the new one's first paint, is verified as one.
    expectRecreated(*log, before);
}

TEST(CustomPanelInMdi, MovingItsTopLevelFormIntoAnMdiAreaKeepsItsWindow) {
    auto log = std::make_shared<PanelLog>();
    QMdiArea area;
    area.resize(400, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    auto* form = new QWidget;
    form->resize(200, 150);
    auto* panel = new RecordingPanel(form, log);
    panel->setGeometry(5, 5, 100, 80);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    ASSERT_TRUE(WaitForPaint(*log));
    Settle();
    const HWND before = panel->Handle();
    log->clear();

    // Qt moves the form's native window, with the panel's inside it.
    QMdiSubWindow* child = area.addSubWindow(form);
    child->resize(250, 200);  // the form has no layout to size the sub-window by
    child->show();
    // Waits on the panel's own native window, which must have become visible again inside the
    // area.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->windowHandle()));
    Settle();
    EXPECT_EQ(Count(*log, "WM_DESTROY"), 0);
    EXPECT_EQ(Count(*log, "WM_CREATE"), 0);
    EXPECT_EQ(panel->Handle(), before);
    EXPECT_TRUE(XWindowExists(before));

    log->clear();
    // Shows that the kept window still paints after the move.
    panel->Repaint();
    EXPECT_EQ(Names(*log), Strings{"Paint"});
}

TEST_F(CustomPanel, GeometryStateAndDefaults) {
    EXPECT_EQ(panel->parentWidget(), &host);
    // The client rectangle is in the panel's own coordinates: it starts at 0, 0 although the panel
    // sits at 10, 20 in its host.
    const RECT client = panel->ClientRect();
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, 100);
    EXPECT_EQ(client.bottom, 80);
    EXPECT_EQ(panel->Width(), 100);
    EXPECT_EQ(panel->Height(), 80);

    // csDesigning is a bit number, not a mask, so it has to be shifted before testing the state.
    EXPECT_EQ(panel->ComponentState() & (1u << csDesigning), 0u);
    panel->SetDesigning(true);
    EXPECT_EQ(panel->ComponentState() & (1u << csDesigning), 1u << csDesigning);
    panel->SetDesigning(false);
    EXPECT_EQ(panel->ComponentState() & (1u << csDesigning), 0u);

    // The default handler answers 0 to whatever it is given.
    EXPECT_EQ(panel->SendToDefault(WM_ERASEBKGND), 0);
    EXPECT_EQ(panel->SendToDefault(0x0400), 0);
}

TEST_F(CustomPanel, BringToFrontRaisesItAboveItsSiblings) {
    // Created after the panel, so it comes later in the host's child list, which Qt keeps in
    // stacking order with the topmost last. Raising the panel moves it to the end.
    auto* sibling = new QWidget(&host);
    sibling->setGeometry(0, 0, 50, 50);
    EXPECT_EQ(host.children().last(), sibling);
    panel->BringToFront();
    EXPECT_EQ(host.children().last(), panel);
}

TEST(CustomPanelOwner, AnOwnerThatIsNoWidgetStillDestroysThePanel) {
    auto log = std::make_shared<PanelLog>();
    auto owner = std::make_unique<QObject>();
    // QPointer resets itself to null when its object is destroyed, so the check below never
    // touches a dangling pointer.
    QPointer<RecordingPanel> panel = new RecordingPanel(owner.get(), log);
    EXPECT_EQ(panel->parentWidget(), nullptr);
    owner.reset();
    EXPECT_TRUE(panel.isNull());
}

}  // namespace

namespace {

// Shows two real modal boxes while its window is being made, as a panel
// that finds no pixel format does.
class BoxShowingPanel : public TCustomPanel {
public:
    using TCustomPanel::TCustomPanel;
    int created = 0;
    int painted = 0;

protected:
    // Each ShowMessage blocks in a nested event loop, so other events can reach the panel while
    // its creation is unfinished. The base class gets WM_CREATE only after both boxes are closed.
    void Dispatch(void* Message) override {
        if (static_cast<TMessage*>(Message)->Msg == WM_CREATE) {
            ++created;
            ShowMessage("ChoosePixelFormat:2000");
            ShowMessage("Open GL Context Create Failed");
        }
        TCustomPanel::Dispatch(Message);
    }
    void Paint() override { ++painted; }
};

TEST(CustomPanelCreation, ModalBoxesDuringCreationLeaveAWorkingWindow) {
    QStringList shown;
    // The test is blocked while a box is open, so only a timer firing inside the box's own loop
    // can close it. Ticks that find no message box do nothing.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    closer.start();
    // An empty sink lets the real boxes appear; the previous one is kept so that it can be put
    // back.
    const TMessageSink saved = SetMessageSink({});  // the real boxes

    QWidget host;
    host.resize(200, 150);
    auto* panel = new BoxShowingPanel(&host);
    panel->setGeometry(10, 10, 100, 80);
    host.show();
    // EXPECT and not ASSERT, so that a failure still reaches the line restoring the message sink.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->painted >= 1; }));
    SetMessageSink(saved);

    // Events handled while the boxes were open must not have started a second creation.
    EXPECT_EQ(panel->created, 1);
    EXPECT_EQ(shown, (QStringList{"ChoosePixelFormat:2000", "Open GL Context Create Failed"}));
    EXPECT_TRUE(panel->HandleAllocated());
    const int before = panel->painted;
    panel->Repaint();
    EXPECT_EQ(panel->painted, before + 1);
}

// Notes, as CreateParams runs, how many X windows its parent's window has
// (-1: the parent has none).
class ParamsProbePanel : public RecordingPanel {
public:
    using RecordingPanel::RecordingPanel;
    // Gets one entry for each CreateParams call, so a re-made window adds a second.
    std::vector<int> parentChildrenAtParams;

protected:
    void CreateParams(TCreateParams& Params) override {
        const QWidget* parent = parentWidget();
        // internalWinId returns 0 when there is no native window, whereas winId would create one
        // and so change what is being measured.
        const WId parentWindow = parent != nullptr ? parent->internalWinId() : 0;
        parentChildrenAtParams.push_back(parentWindow != 0 ? XChildCount(parentWindow) : -1);
        RecordingPanel::CreateParams(Params);
    }
};

// Whichever way its window comes, CreateParams runs while the panel has none:
// no handle, and no X window of it under its parent's.
TEST(CustomPanelCreation, CreateParamsRunsBeforeTheWindowExistsHoweverItIsMade) {
    enum class Way { ShownWithParent, HandleAsked, Reparented, ShownOnItsOwn };
    const std::pair<const char*, Way> ways[] = {{"shown with its parent", Way::ShownWithParent},
                                                {"Handle asked", Way::HandleAsked},
                                                {"re-made on reparenting", Way::Reparented},
                                                {"a top-level panel shown", Way::ShownOnItsOwn}};
    for (const auto& [name, way] : ways) {
        // Names the current way in any failure message, since all four share the same checks.
        SCOPED_TRACE(name);
        auto log = std::make_shared<PanelLog>();
        QWidget host;
        host.setGeometry(100, 100, 200, 150);
        QWidget other;
        other.setGeometry(400, 100, 200, 150);
        auto* panel = new ParamsProbePanel(way == Way::ShownOnItsOwn ? nullptr : &host, log);
        // A panel without a parent has nobody to delete it, so it is owned here; in the other
        // cases this stays null and the parent widget deletes it.
        std::unique_ptr<ParamsProbePanel> topLevel(way == Way::ShownOnItsOwn ? panel : nullptr);
        panel->setGeometry(10, 20, 100, 80);
        switch (way) {
            case Way::ShownWithParent: host.show(); break;
            case Way::HandleAsked: panel->Handle(); break;
            case Way::Reparented:
                host.show();
                // Shown before the move, so the new parent already has its window when the panel's
                // is made again.
                other.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
                ASSERT_TRUE(WaitForPaint(*log));
                panel->setParent(&other);
                panel->show();
                break;
            case Way::ShownOnItsOwn: panel->show(); break;
        }
        // With only the handle asked for, the host stays hidden, so waiting for a paint would
        // fail.
        if (way != Way::HandleAsked) {
            ASSERT_TRUE(WaitForPaint(*log));
        }
        Settle();

        const long made = Count(*log, "CreateParams");
        // Reparenting makes a window twice, first under the host and then under the other one.
        ASSERT_EQ(made, way == Way::Reparented ? 2 : 1);
        for (std::size_t i = 0; i < log->size(); ++i) {
            if ((*log)[i].what != "CreateParams") continue;
            EXPECT_EQ((*log)[i].window, 0u);
            // Keeps the look at the following entry inside the log.
            ASSERT_LT(i + 1, log->size());
            EXPECT_EQ((*log)[i + 1].what, "WM_CREATE");
            EXPECT_TRUE((*log)[i + 1].windowExists);
        }
        // -1 is expected where the parent has no window at that moment: there is no parent, or the
        // host was never shown. In the other cases the parent's window exists and must have 0
        // children, in both entries when reparented.
        for (const int children : panel->parentChildrenAtParams)
            EXPECT_EQ(children, way == Way::ShownOnItsOwn || way == Way::HandleAsked ? -1 : 0);
        EXPECT_TRUE(panel->HandleAllocated());
    }
}

}  // namespace
