// Callbacks that delete their panel or ask it to repaint, and the panel's
// operations called from a thread other than the GUI thread.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "deleting_callback.h"
#include "form_test_support.h"
#include "panel_test_util.h"
#include "platform/platform.h"

using namespace cls;

namespace {

TEST(CallbackSafety, APanelDeletedInItsCallbackGoesWhenTheCallbackHasReturned) {
    using rptest::Callback;
    const struct {
        const char* name;
        Callback deleting;
        bool throughWidget;  // deleted as a QWidget*, as a parent or a container would
    } cases[] = {
        {"OnInit", Callback::Init, false},
        {"OnResize", Callback::Resize, false},
        {"OnPaint", Callback::Paint, false},
        {"OnMouseDown", Callback::MouseDown, false},
        {"OnPaint, through QWidget*", Callback::Paint, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rptest::DeletionSeen seen = rptest::DeleteInCallback(
            [](QWidget* window) { return new TRenderPort(window); }, c.deleting,
            [&](TRenderPort* panel) {
                // Deletes through the base class, whose virtual destructor leads to the panel's
                // own. The expectations below are the same for both ways.
                if (c.throughWidget)
                    delete static_cast<QWidget*>(panel);
                else
                    delete panel;
            });
        rptest::ExpectDeferredDeletion(seen, c.deleting);
    }
}

// A window of a panel's own (the top-level window, or a container inside one)
// deleted by one of the panel's callbacks or mouse handlers, which the
// program's own call on the panel has run.
TEST(CallbackSafety, AParentDeletedInThePanelsCallbackGoesAtOnceAndThePanelAfterIt) {
    // Paint and Update both end in OnPaint. They differ in what starts it: a direct Repaint, or an
    // update that the event loop carries out later.
    enum Callback { Init, Resize, Paint, Update, MouseDown, Click, DblClick };
    const struct {
        const char* name;
        Callback deleting;
        bool container;  // the panel's parent is a widget inside the top-level window
    } cases[] = {
        {"OnInit", Init, false},
        {"OnResize", Resize, false},
        {"OnPaint", Paint, false},
        {"OnPaint from the event loop", Update, false},
        {"OnMouseDown", MouseDown, false},
        {"OnClick", Click, false},
        {"OnDblClick", DblClick, false},
        {"OnPaint, container", Paint, true},
        {"OnMouseDown, container", MouseDown, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Where Qt paints the panel's frame as part of its window, OnPaint runs
        // inside Qt's painting of the ancestors, which must not be deleted there.
        if ((c.deleting == Paint || c.deleting == Update) && platform::HostPaintsFrames()) continue;
        const std::size_t handles = platform::LiveHandleCount();
        auto* window = new QWidget;
        window->resize(120, 90);
        QWidget* parent = window;
        if (c.container) {
            parent = new QWidget(window);
            parent->setGeometry(0, 0, 110, 85);
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto* raw = new TRenderPort(parent);
        raw->setGeometry(0, 0, 100, 80);
        // These pointers turn null when their objects are destroyed, which is how the test sees
        // who has gone and when. `raw` tells nothing of that and must not be used once the panel
        // is gone.
        QPointer<TRenderPort> panel = raw;
        QPointer<QWidget> deletedParent = parent;
        QPointer<QWidget> topLevel = window;
        bool armed = false;
        bool deleted = false;
        bool parentGoneAtOnce = false;
        int callbacksAfter = 0;
        // Runs in every handler. Calls after the deletion are counted and do nothing more; before
        // it, only the armed case's own callback deletes. `deleted` is set ahead of the delete, so
        // a callback run by the deletion itself is counted as well.
        const auto deleteParent = [&](Callback which) {
            if (deleted) {
                ++callbacksAfter;
                return;
            }
            if (!armed || which != c.deleting) return;
            deleted = true;
            delete deletedParent.data();
            // Read while the panel's callback is still running, so it shows that the parent did
            // not wait for the callback to return.
            parentGoneAtOnce = deletedParent.isNull();
            glClear(GL_COLOR_BUFFER_BIT);  // whatever context is current
        };
        raw->OnInit = [&](cls::TObject*) { deleteParent(Init); };
        raw->OnResize = [&](cls::TObject*) { deleteParent(Resize); };
        raw->OnPaint = [&](cls::TObject*) { deleteParent(c.deleting == Update ? Update : Paint); };
        raw->OnMouseDown = [&](cls::TObject*, TMouseButton, TShiftState, int, int) {
            deleteParent(MouseDown);
        };
        raw->OnMouseUp = [&](cls::TObject*, TMouseButton, TShiftState, int, int) {
            deleteParent(MouseDown);  // never deletes: a handler run afterwards
        };
        raw->OnClick = [&](cls::TObject*) { deleteParent(Click); };
        raw->OnDblClick = [&](cls::TObject*) { deleteParent(DblClick); };
        // The other cases need a panel that is already set up, and their first resize and paint
        // must be over before `armed` is set. OnInit comes with the first show, so in that case
        // the panel stays hidden until then.
        if (c.deleting != Init) {
            raw->show();
            ASSERT_TRUE(testsupport::WaitFor([&] { return raw->HandleAllocated(); }));
            QCoreApplication::processEvents();
        }
        armed = true;
        switch (c.deleting) {
            case Init: raw->show(); break;
            case Resize: raw->resize(90, 70); break;
            case Paint: raw->Repaint(); break;
            case Update: raw->update(); break;
            // One click gives a press, a release and OnClick, so it serves both cases; the value
            // of c.deleting decides which handler deletes.
            case MouseDown:
            case Click: QTest::mouseClick(raw, Qt::LeftButton, {}, QPoint(10, 10)); break;
            case DblClick: QTest::mouseDClick(raw, Qt::LeftButton, {}, QPoint(10, 10)); break;
        }
        // Without a container the parent is the top-level window, which must be gone; with one the
        // window must remain. The comparison covers both, and the panel must be gone either way.
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return panel.isNull() && topLevel.isNull() == !c.container; }));
        EXPECT_TRUE(deleted);
        EXPECT_TRUE(parentGoneAtOnce);
        EXPECT_EQ(callbacksAfter, 0);
        EXPECT_FALSE(rptest::AnyContextCurrent());
        // Removes the window that outlived its container. In the other cases the pointer is null
        // and the delete does nothing, so the handle count below is taken with everything gone.
        delete topLevel.data();
        EXPECT_EQ(platform::LiveHandleCount(), handles);
    }
}

// A mouse handler that deletes its panel ends that event's handlers, and a
// panel whose deletion waits runs none of them however it is called, while
// its setters and getters still work.
TEST(CallbackSafety, MouseHandlersStopOnceThePanelIsDeleted) {
    enum Deleter { InMouseDown, InClick, InDblClick, InPaint };
    const struct {
        const char* name;
        Deleter deleter;
        std::vector<std::string> expected;  // the handlers run, in order
    } cases[] = {
        {"OnMouseDown", InMouseDown, {"Down"}},
        {"OnClick", InClick, {"Down", "Click"}},
        {"OnDblClick", InDblClick, {"DblClick"}},  // QTest sends the double click alone
        {"OnPaint, then the mouse", InPaint, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t handles = platform::LiveHandleCount();
        rptest::PanelHost host(100, 80);
        TRenderPort* raw = &host.panel();
        QPointer<TRenderPort> panel = raw;
        std::vector<std::string> calls;
        bool armed = false;
        // The name is noted before the delete, so the handler that deletes the panel is the last
        // one in the expected list.
        const auto run = [&](const char* what, Deleter deleter) {
            calls.push_back(what);
            if (c.deleter == deleter) delete raw;
        };
        raw->OnMouseDown = [&](cls::TObject*, TMouseButton, TShiftState, int, int) {
            run("Down", InMouseDown);
        };
        raw->OnMouseMove = [&](cls::TObject*, TShiftState, int, int) { calls.push_back("Move"); };
        raw->OnMouseUp = [&](cls::TObject*, TMouseButton, TShiftState, int, int) {
            calls.push_back("Up");
        };
        raw->OnClick = [&](cls::TObject*) { run("Click", InClick); };
        raw->OnDblClick = [&](cls::TObject*) { run("DblClick", InDblClick); };
        bool settersWork = false;
        raw->OnPaint = [&](cls::TObject*) {
            if (!armed || c.deleter != InPaint) return;
            // Cleared first, so that an OnPaint run from inside the lines below would return at
            // once and not delete the panel a second time.
            armed = false;
            delete raw;
            // The panel waits for the event loop: the mouse reaches no handler,
            // a setter still sets, a repaint paints nothing.
            QTest::mouseMove(raw, QPoint(12, 12));
            QTest::mouseClick(raw, Qt::LeftButton, {}, QPoint(12, 12));
            QTest::mouseDClick(raw, Qt::LeftButton, {}, QPoint(12, 12));
            raw->SetFont2D_Enabled(true);
            raw->SetPFDNumDepthBits(16);
            raw->Font2D_Type()->SetHeight(-20);
            raw->Repaint();
            // Reads back the three values just set, among them 16 depth bits and a font height of
            // -20, while the deletion is still waiting.
            settersWork = raw->Font2D_Enabled() && raw->cDepthBits() == 16 &&
                          raw->Font2D_Type()->Height() == -20;
        };
        ASSERT_TRUE(host.Show());
        armed = true;
        switch (c.deleter) {
            case InMouseDown:
                // The press handler deletes the panel, and the release follows as an event of its
                // own. Neither "Up" nor "Click" may appear after "Down".
                QTest::mousePress(raw, Qt::LeftButton, {}, QPoint(10, 10));
                QTest::mouseRelease(raw, Qt::LeftButton, {}, QPoint(10, 10));
                break;
            case InClick: QTest::mouseClick(raw, Qt::LeftButton, {}, QPoint(10, 10)); break;
            case InDblClick: QTest::mouseDClick(raw, Qt::LeftButton, {}, QPoint(10, 10)); break;
            case InPaint:
                raw->Repaint();
                // Checked straight after Repaint, which must therefore have run OnPaint before
                // returning; otherwise the flag would still be false.
                EXPECT_TRUE(settersWork);
                break;
        }
        ASSERT_TRUE(testsupport::WaitFor([&] { return panel.isNull(); }));
        std::erase(calls, "Move");  // QTest moves the pointer before a press
        EXPECT_EQ(calls, c.expected);
        host.Destroy();
        EXPECT_EQ(platform::LiveHandleCount(), handles);
    }
}

TEST(CallbackSafety, ARepaintAskedForInOnPaintIsOneQueuedRepaint) {
    rptest::PanelHost host(64, 48);
    TRenderPort& panel = host.panel();
    int paints = 0;
    int depth = 0;
    int deepest = 0;
    bool again = true;
    panel.OnPaint = [&](cls::TObject*) {
        ++paints;
        // An OnPaint started inside another would find the depth at 1 and raise `deepest` to 2, so
        // a final value of 1 means that no paint was nested.
        deepest = std::max(deepest, ++depth);
        if (again) {
            panel.Repaint();  // twice: still one repaint
            panel.Repaint();
        }
        --depth;
    };
    ASSERT_TRUE(host.Show());
    // Drops the paints that showing the window caused, so that the direct Repaint below counts
    // from zero.
    paints = 0;
    panel.Repaint();
    EXPECT_EQ(paints, 1);  // the asked-for paint only; its own requests wait
    constexpr int kTurns = 200;
    // Each paint asks for another, so the count must grow with the turns: more than 100 in 200
    // turns, and at most 402, which is two for each turn and two for the first Repaint.
    for (int turn = 0; turn < kTurns; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(deepest, 1);
    EXPECT_GT(paints, kTurns / 2);        // one paint a turn goes on
    EXPECT_LE(paints, 2 * (kTurns + 1));  // never more than the frame and Qt's own
    again = false;
    // Works off the repaint still queued from the last paint that asked for one. After it the
    // count must stand still, or requests would be piling up.
    QCoreApplication::processEvents();
    const int settled = paints;
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(paints, settled);
}

// Collects Qt's warnings, from any thread, while it lives.
class WarningLog {
public:
    // Set before the handler is installed, because the handler reads it and a warning may come at
    // once. The destructor goes the other way round. A message handler is a plain function that
    // can capture nothing, hence the static pointer, which allows one log at a time.
    WarningLog() {
        current_ = this;
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type != QtWarningMsg) return;
                const std::lock_guard<std::mutex> lock(current_->mutex_);
                current_->lines_.push_back(text.toStdString());
            });
    }
    ~WarningLog() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;
    std::vector<std::string> lines() {
        // The copy is made under the lock because another thread may be adding a line.
        const std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    static inline WarningLog* current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

TEST(CallbackSafety, OperationsFromAnotherThreadWarnAndDoNothing) {
    rptest::PanelHost host(64, 48);
    TRenderPort& panel = host.panel();
    int paints = 0;
    panel.OnPaint = [&](cls::TObject*) { ++paints; };
    ASSERT_TRUE(host.Show());
    paints = 0;
    QTemporaryDir dir;
    const QString saved = dir.filePath("saved.bmp");
    bool current = false, grabbed = false, created = false, shared = false;
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"MakeRenderPortCurrent",
         [&] {
             panel.MakeRenderPortCurrent();
             // Asked on the worker thread, since a current context belongs to a thread and the GUI
             // thread could not see this one's.
             current = rptest::AnyContextCurrent();
         }},
        {"MakeRenderPortNotCurrent", [&] { panel.MakeRenderPortNotCurrent(); }},
        {"SwapBuffers", [&] { panel.SwapBuffers(); }},
        {"Repaint", [&] { panel.Repaint(); }},
        {"GrabRenderPortImage", [&] { grabbed = !panel.GrabRenderPortImage().isNull(); }},
        {"SaveRenderPortToFile", [&] { panel.SaveRenderPortToFile(saved.toStdString()); }},
        {"PrintRenderPort", [&] { panel.PrintRenderPort(); }},
        {"CreateGLContext", [&] { created = panel.CreateGLContext(); }},
        {"DestroyGLContext", [&] { panel.DestroyGLContext(); }},
        {"PanelShareLists", [&] { shared = panel.PanelShareLists(&panel); }},
        {"ShareListsOnCreate", [&] { panel.ShareListsOnCreate(&panel); }},
        {"Create3DFont", [&] { panel.Create3DFont(); }},
        {"Create2DFont", [&] { panel.Create2DFont(); }},
    };
    const std::size_t handles = platform::LiveHandleCount();
    WarningLog log;
    // The calls run one after another on a single thread, so the warnings come in the order of the
    // list. The join finishes them before the flags are read here.
    std::thread worker([&] {
        for (const auto& [name, call] : calls) call();
    });
    worker.join();
    std::vector<std::string> expected;
    for (const auto& [name, call] : calls)
        expected.push_back(std::string("TRenderPort::") + name +
                           " called from a thread other than the GUI thread: ignored");
    // Exact equality asks for one warning from each call, in order, and no other warning from
    // anywhere.
    EXPECT_EQ(log.lines(), expected);
    EXPECT_FALSE(current);
    EXPECT_FALSE(grabbed);
    EXPECT_FALSE(created);
    EXPECT_FALSE(shared);
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(platform::LiveHandleCount(), handles);
    // On the GUI thread the panel is as it was.
    panel.Repaint();
    // On this thread Repaint paints before it returns. The count also shows that the worker's
    // ignored Repaint left none waiting to be added here.
    EXPECT_EQ(paints, 1);
    EXPECT_FALSE(panel.GrabRenderPortImage().isNull());
}

}  // namespace
