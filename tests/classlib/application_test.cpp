// TApplication: exceptions escaping handlers are shown once and the program
// goes on; the binding shares Qt's X connection.
#include <gtest/gtest.h>

#include <QtGui/qguiapplication_platform.h>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>

#include "classlib/Exceptions.h"
#include "classlib/ExtCtrls.h"
#include "classlib/Forms.h"
#include "classlib/Handlers.h"
#include "message_collector.h"
#include "platform/platform.h"

using namespace cls;
using namespace winapi;

namespace {

using Box = MessageCollector::Box;
using Thrower = std::function<void()>;

// Checks that an exception leaving a handler ends in one error box while the event loop keeps
// running, and that the platform binding works on Qt's own X connection. The parameterized test
// crosses routes, which schedule a throwing callback, with kinds of exception. The callback counts
// its runs, a MessageCollector records the boxes, and a later timer shows that the loop still
// turns. Two further tests cover a loop nested in a handler and several exceptions in one loop.
TEST(Application, HandsQtsXConnectionToTheBinding) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    EXPECT_EQ(platform::Display(), static_cast<void*>(x11->display()));
    EXPECT_NE(qobject_cast<TApplication*>(qApp), nullptr);
}

// A widget whose handlers run the thrower: an event override of the
// toolkit's kind, which only the application's last resort catches, and a key
// handler called as the project calls its handlers.
class ThrowingWidget : public QWidget {
public:
    Thrower thrower;

protected:
    bool event(QEvent* e) override {
        // Only the posted User event throws; everything else reaches QWidget::event, which showing
        // the widget and passing on key presses depend on.
        if (e->type() == QEvent::User) thrower();
        return QWidget::event(e);
    }
    void keyPressEvent(QKeyEvent*) override { InvokeHandler(thrower); }
};

class ThrowingPanel : public TCustomPanel {
public:
    using TCustomPanel::TCustomPanel;
    Thrower thrower;
    // Off until a route's timer sets it, so that painting or window creation outside the tested
    // step raises nothing and the run count stays at one.
    bool throwing = false;

protected:
    void Paint() override {
        if (throwing) thrower();
    }
    void Dispatch(void* Message) override {
        // Throws before the base class sees the message, so its own handling of WM_CREATE is
        // skipped for this panel.
        if (throwing && static_cast<TMessage*>(Message)->Msg == WM_CREATE) thrower();
        TCustomPanel::Dispatch(Message);
    }
};

// Where the exception is raised: each route arranges, inside the running
// loop, for `thrower` to run in one kind of callback.
struct Route {
    const char* name;
    // Called before the loop starts, so it may only schedule the throw. It must keep a copy of
    // `thrower`, as the argument lives just for the call; `host` becomes the parent of the widgets
    // made here.
    std::function<void(QWidget& host, const Thrower& thrower)> arrange;
};

const Route kRoutes[] = {
    {"Timer", [](QWidget& host, const Thrower& thrower) { QTimer::singleShot(0, &host, thrower); }},
    {"PostedEvent",
     [](QWidget& host, const Thrower& thrower) {
         auto* widget = new ThrowingWidget;
         widget->setParent(&host);
         widget->thrower = thrower;
         // Qt takes ownership of a posted event and delivers it once the loop runs.
         QCoreApplication::postEvent(widget, new QEvent(QEvent::User));
     }},
    {"ButtonClickSlot",
     [](QWidget& host, const Thrower& thrower) {
         auto* button = new QPushButton("Go", &host);
         QObject::connect(button, &QPushButton::clicked, button, Guarded(thrower));
         // A child added to a parent already on screen stays hidden until it is shown itself.
         button->show();
         QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
     }},
    {"KeyPressHandler",
     [](QWidget& host, const Thrower& thrower) {
         auto* widget = new ThrowingWidget;
         widget->setParent(&host);
         widget->thrower = thrower;
         widget->show();
         QTimer::singleShot(0, widget, [widget] { QTest::keyClick(widget, Qt::Key_A); });
     }},
    {"PanelPaint",
     [](QWidget& host, const Thrower& thrower) {
         auto* panel = new ThrowingPanel(&host);
         panel->thrower = thrower;
         panel->setGeometry(0, 0, 50, 50);
         panel->show();
         // Waits for the window to be exposed while `throwing` is still off, so first paints pass
         // quietly.
         ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->windowHandle()));
         QTimer::singleShot(0, panel, [panel] {
             panel->throwing = true;
             panel->Repaint();
             // Cleared at once, so a later repaint does not throw a second time.
             panel->throwing = false;
         });
     }},
    {"PanelWindowCreation",
     [](QWidget& host, const Thrower& thrower) {
         auto* panel = new ThrowingPanel(&host);
         panel->thrower = thrower;
         QTimer::singleShot(0, panel, [panel] {
             panel->throwing = true;
             // Asking for the handle creates the window, and WM_CREATE arrives during that call;
             // the panel is never shown explicitly.
             EXPECT_NE(panel->Handle(), 0u);  // the window is made all the same
             panel->throwing = false;
         });
     }},
};

// What one exception of each kind shows.
struct Raised {
    const char* name;
    Thrower thrower;
    std::string shown;
};

// The three kinds differ in where the text comes from: the library's exception and the standard
// one carry their own, while a thrown int has none and shows a fixed text.
const Raised kRaised[] = {
    {"ClassLibraryException", [] { throw Exception("Handler failed"); }, "Handler failed"},
    {"StdException", [] { throw std::out_of_range("index 7 out of range"); },
     "index 7 out of range"},
    {"OtherType", [] { throw 42; }, "Unknown exception"},
};

// GoogleTest finds these overloads by argument type and prints the name in place of the object's
// raw bytes.
void PrintTo(const Route& r, std::ostream* os) { *os << r.name; }
void PrintTo(const Raised& r, std::ostream* os) { *os << r.name; }

// Six routes times three kinds of exception give 18 tests.
class ExceptionInHandler : public ::testing::TestWithParam<std::tuple<Route, Raised>> {};

TEST_P(ExceptionInHandler, IsShownOnceAndTheLoopGoesOn) {
    // Named references, not a structured binding: lambdas may capture them
    // with every compiler the project builds with.
    const Route& route = std::get<0>(GetParam());
    const Raised& raised = std::get<1>(GetParam());
    MessageCollector collector;
    QWidget host;
    host.resize(120, 80);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    int runs = 0;
    bool wentOn = false;
    QEventLoop loop;
    route.arrange(host, [&] {
        // Counted before the throw, as nothing after raised.thrower() runs.
        ++runs;
        raised.thrower();
    });
    // Falls due well after the routes' zero-delay timers. If the exception had ended the loop,
    // this would not run and `wentOn` would stay false.
    QTimer::singleShot(100, &loop, [&] {
        wentOn = true;
        loop.quit();
    });
    loop.exec();

    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(wentOn);
    // Comparing the whole list catches a missing box, a second one, a wrong kind and a wrong text
    // alike.
    EXPECT_EQ(collector.boxes, (std::vector<Box>{{TMessageKind::Error, raised.shown}}));
}

INSTANTIATE_TEST_SUITE_P(Routes, ExceptionInHandler,
                         ::testing::Combine(::testing::ValuesIn(kRoutes),
                                            ::testing::ValuesIn(kRaised)),
                         [](const auto& test) {
                             // Gives names such as "Timer_StdException". GoogleTest accepts only
                             // letters, digits and underscores here, so the names in both tables
                             // have no spaces.
                             return std::string(std::get<0>(test.param).name) + "_" +
                                    std::get<1>(test.param).name;
                         });

TEST(Application, ExceptionInANestedLoopIsShownOnceAndTheOuterHandlerGoesOn) {
    MessageCollector collector;
    bool outerFinished = false;
    QEventLoop outer;
    QTimer::singleShot(0, [&] {
        // As a modal dialog does: a loop of its own inside a handler.
        QEventLoop inner;
        // Has no delay and is set before inner.exec(), so it fires inside the inner loop.
        QTimer::singleShot(0, [] { throw Exception("Inside the dialog"); });
        QTimer::singleShot(50, &inner, &QEventLoop::quit);
        inner.exec();
        // Reached only if the exception was stopped within the inner loop; had it passed through
        // inner.exec(), this handler would have been cut off here.
        outerFinished = true;
        outer.quit();
    });
    outer.exec();
    EXPECT_TRUE(outerFinished);
    EXPECT_EQ(collector.boxes, (std::vector<Box>{{TMessageKind::Error, "Inside the dialog"}}));
}

TEST(Application, EachOfSeveralExceptionsIsShownOnce) {
    MessageCollector collector;
    QEventLoop loop;
    QTimer::singleShot(0, [] { throw Exception("first"); });
    // Set to fire after the first, so its box also shows that the loop outlived that exception;
    // the quit at 60 ms leaves time for both.
    QTimer::singleShot(10, [] { throw Exception("second"); });
    QTimer::singleShot(60, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(collector.boxes,
              (std::vector<Box>{{TMessageKind::Error, "first"}, {TMessageKind::Error, "second"}}));
}

}  // namespace
