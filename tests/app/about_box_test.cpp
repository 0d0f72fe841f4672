// The About box: its look, one instance shown again on each About, Enter for
// OK, the close box for Cancel, Escape doing nothing, and no staying minimised.
#include <QKeyEvent>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "app_fixture.h"
#include "renderport_test_peer.h"

// After Qt's headers: Xlib's macros would clash with them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace apptest;

using Peer = TRenderPortTestPeer;

namespace {

// Checks the About box on the frame and hidden box that ProgramTest builds anew for each test. A
// test that opens the box first queues a callback with WhenModalOpens, then enters the box's modal
// loop through exec() or the frame's About command. The callback runs inside that loop and has to
// end the box, since the opening call returns only afterwards. Results are therefore noted in
// locals captured by reference and checked once that call is back.
class AboutBox : public ProgramTest {};

TEST_F(AboutBox, LooksAsDesigned) {
    EXPECT_EQ(about_->objectName(), "About");
    EXPECT_EQ(about_->windowTitle(), "About");
    EXPECT_FALSE(about_->isVisible());
    EXPECT_EQ(about_->size(), QSize(338, 170));
    // Equal minimum and maximum sizes keep the box from being resized.
    EXPECT_EQ(about_->minimumSize(), about_->maximumSize());
    EXPECT_EQ(about_->pos(), QPoint(366, 328));
    EXPECT_EQ(about_->backgroundRole(), QPalette::Base);
    EXPECT_FALSE(about_->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_TRUE(about_->windowFlags() & Qt::WindowCloseButtonHint);

    EXPECT_EQ(about_->Bevel1->geometry(), QRect(29, 8, 281, 89));
    EXPECT_EQ(about_->Bevel1->frameShape(), QFrame::Box);
    EXPECT_EQ(about_->Label1->text(), "RENDERPORT POLYVIEW");
    EXPECT_EQ(about_->Label1->pos(), QPoint(36, 16));
    EXPECT_TRUE(about_->Label1->font().bold());
    EXPECT_EQ(about_->Label2->text(), "Version 0.1");
    EXPECT_EQ(about_->Label2->pos(), QPoint(136, 64));
    EXPECT_FALSE(about_->Label2->font().bold());
    // The OK button is also called About, a different object from the box.
    QPushButton* ok = about_->About;
    EXPECT_NE(static_cast<QObject*>(ok), static_cast<QObject*>(about_.data()));
    EXPECT_EQ(ok->objectName(), "About");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(ok->geometry(), QRect(136, 128, 65, 25));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(ok->icon().isNull());
}

TEST_F(AboutBox, SameInstanceEachTimeAndEnterClosesWithOk) {
    std::vector<QWidget*> shown;
    for (int i = 0; i < 2; ++i) {
        // The callback is queued for a single opening, so each round needs its own.
        WhenModalOpens([&](QWidget* modal) {
            shown.push_back(modal);
            QTest::keyClick(modal, Qt::Key_Return);
        });
        frame_->About1->trigger();
        EXPECT_FALSE(about_->isVisible());
        EXPECT_EQ(about_->result(), TAbout::mrOk);
    }
    // Stops the test here on a wrong count, as the indexing below needs both entries.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], about_.data());
    EXPECT_EQ(shown[1], about_.data());
}

TEST_F(AboutBox, EscapeLeavesItOpen) {
    bool openAfterEscape = false;
    WhenModalOpens([&](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_Escape);  // handled before it returns
        openAfterEscape = modal->isVisible();
        QTest::keyClick(modal, Qt::Key_Enter);
    });
    EXPECT_EQ(about_->exec(), TAbout::mrOk);
    EXPECT_TRUE(openAfterEscape);
}

TEST_F(AboutBox, CloseBoxGivesCancelAndTheProgramGoesOn) {
    WhenModalOpens([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(about_->exec(), TAbout::mrCancel);
    EXPECT_TRUE(frame_->isVisible());
    // The OK button gives OK.
    WhenModalOpens([this](QWidget*) { QTest::mouseClick(about_->About, Qt::LeftButton); });
    // The same box gives OK after a Cancel, so the earlier result does not stick.
    EXPECT_EQ(about_->exec(), TAbout::mrOk);
}

TEST_F(AboutBox, AnimationGoesOnWhileItIsOpen) {
    frame_->New1Click();
    auto* scene = qobject_cast<TChild*>(SceneWindows().first()->widget());
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(WaitFor([scene] { return Peer::RenderContext(*scene->RenderPort1) != nullptr; }));
    float during = 0;
    bool menuUsable = true;
    WhenModalOpens([&](QWidget* modal) {
        const float before = scene->AngleY;
        WaitFor([&] { return scene->AngleY >= before + 10.0f; });
        during = scene->AngleY - before;
        // A click on the frame's File menu, as the window system delivers it.
        const QRect file = frame_->MainMenu1->actionGeometry(frame_->MainMenu1->actions().first());
        QTest::mouseClick(frame_->windowHandle(), Qt::LeftButton, {},
                          frame_->MainMenu1->mapTo(frame_.data(), file.center()));
        QCoreApplication::processEvents();  // a menu would open on the press itself
        menuUsable = QApplication::activePopupWidget() != nullptr;
        QTest::keyClick(modal, Qt::Key_Return);
    });
    frame_->About1Click();
    EXPECT_GE(during, 10.0f);
    EXPECT_FALSE(menuUsable);
}

// The window manager's state of a client window (ICCCM WM_STATE), 0 for none.
long WmState(Display* display, Window window) {
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type;
    int format;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long state = 0;
    if (XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr && items >= 1)
        state = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr) XFree(data);
    return state;
}

bool Viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Notes whether the widget was ever minimised.
struct MinimisedSeen : QObject {
    bool seen = false;
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::WindowStateChange &&
            static_cast<QWidget*>(Watched)->isMinimized())
            seen = true;
        return false;
    }
};

// Under a window manager that iconifies it anyway (openbox, asked as
// xdotool's windowminimize asks), the box comes back, and Enter still answers
// it.
TEST_F(AboutBox, MinimisedByTheWindowManagerItComesBack) {
    QTemporaryDir home;  // openbox reads and writes its settings here
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        environment.insert(name, home.path());
    QProcess manager;
    manager.setProcessEnvironment(environment);
    manager.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(manager.waitForStarted());
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    ASSERT_TRUE(WaitFor([&] {
        Atom type;
        int format;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool running =
            XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                               &type, &format, &items, &after, &data) == Success &&
            items == 1;
        if (data != nullptr) XFree(data);
        return running;
    })) << "openbox did not start";

    MinimisedSeen minimised;
    about_->installEventFilter(&minimised);
    bool managed = false, wasMinimised = false, restored = false;
    // The box is answered whatever happened, so that a failure cannot leave
    // the modal loop running; the deadlines are generous for loaded machines.
    constexpr int kDeadlineMs = 60000;
    WhenModalOpens([&](QWidget* modal) {
        const auto box = static_cast<Window>(modal->winId());
        managed = WaitFor([&] { return WmState(display, box) == NormalState; }, kDeadlineMs);
        // The window manager may drop a request that comes right after it
        // managed the window: ask again until the box was minimised.
        for (int attempt = 0; attempt < 30 && !wasMinimised; ++attempt) {
            QProcess::execute("xdotool", {"windowminimize", QString::number(box)});
            wasMinimised = WaitFor([&] { return minimised.seen; }, 2000);
        }
        restored = wasMinimised && WaitFor(
                                       [&] {
                                           return WmState(display, box) == NormalState &&
                                                  Viewable(display, box) && !modal->isMinimized();
                                       },
                                       kDeadlineMs);
        QTest::keyClick(modal, Qt::Key_Return);
    });
    EXPECT_EQ(about_->exec(), TAbout::mrOk);
    about_->removeEventFilter(&minimised);
    EXPECT_TRUE(managed);
    EXPECT_TRUE(wasMinimised) << "the box was not minimised";
    EXPECT_TRUE(restored);

    XCloseDisplay(display);
    manager.terminate();
    manager.waitForFinished(-1);
}

}  // namespace
