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

#include "form_test_support.h"
#include "panel_test_util.h"
#include "platform/platform.h"

using namespace cls;

namespace {

TEST(CallbackSafety, APanelDeletedInItsCallbackGoesWhenTheCallbackHasReturned) {
    enum Callback { Init, Resize, Paint };
    const struct {
        const char* name;
        Callback deleting;
        bool throughWidget;  // deleted as a QWidget*, as a parent or a container would
    } cases[] = {
        {"OnInit", Init, false},
        {"OnResize", Resize, false},
        {"OnPaint", Paint, false},
        {"OnPaint, through QWidget*", Paint, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t handles = platform::LiveHandleCount();
        QWidget window;
        window.resize(120, 90);
        auto* raw = new TRenderPort(&window);
        raw->setGeometry(0, 0, 100, 80);
        QPointer<TRenderPort> panel = raw;
        bool deleted = false;
        bool aliveAfterDelete = false;
        bool contextAfterDelete = false;
        int callbacksAfter = 0;
        const auto callback = [&, raw](Callback which) {
            return [&, raw, which](cls::TObject*) {
                if (deleted) {
                    ++callbacksAfter;
                    return;
                }
                if (which != c.deleting) return;
                deleted = true;
                if (c.throughWidget)
                    delete static_cast<QWidget*>(raw);
                else
                    delete raw;
                // The callback goes on with its panel and context as they were.
                aliveAfterDelete = !panel.isNull();
                contextAfterDelete = rptest::AnyContextCurrent();
                glClear(GL_COLOR_BUFFER_BIT);
            };
        };
        raw->OnInit = callback(Init);
        raw->OnResize = callback(Resize);
        raw->OnPaint = callback(Paint);
        window.show();
        ASSERT_TRUE(testsupport::WaitFor([&] { return panel.isNull(); }));
        EXPECT_TRUE(deleted);
        EXPECT_TRUE(aliveAfterDelete);
        EXPECT_TRUE(contextAfterDelete);
        EXPECT_EQ(callbacksAfter, 0);
        EXPECT_FALSE(rptest::AnyContextCurrent());
        EXPECT_EQ(platform::LiveHandleCount(), handles);  // its context and device context went
        EXPECT_TRUE(window.children().isEmpty());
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
        deepest = std::max(deepest, ++depth);
        if (again) {
            panel.Repaint();  // twice: still one repaint
            panel.Repaint();
        }
        --depth;
    };
    ASSERT_TRUE(host.Show());
    paints = 0;
    panel.Repaint();
    EXPECT_EQ(paints, 1);  // the asked-for paint only; its own requests wait
    constexpr int kTurns = 200;
    for (int turn = 0; turn < kTurns; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(deepest, 1);
    EXPECT_GT(paints, kTurns / 2);        // one paint a turn goes on
    EXPECT_LE(paints, 2 * (kTurns + 1));  // never more than the frame and Qt's own
    again = false;
    QCoreApplication::processEvents();
    const int settled = paints;
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(paints, settled);
}

// Collects Qt's warnings, from any thread, while it lives.
class WarningLog {
public:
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
    std::thread worker([&] {
        for (const auto& [name, call] : calls) call();
    });
    worker.join();
    std::vector<std::string> expected;
    for (const auto& [name, call] : calls)
        expected.push_back(std::string("TRenderPort::") + name +
                           " called from a thread other than the GUI thread: ignored");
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
    EXPECT_EQ(paints, 1);
    EXPECT_FALSE(panel.GrabRenderPortImage().isNull());
}

}  // namespace
