// Helpers of the program's tests: the frame and the About box made as the
// entry routine makes them, message boxes collected, and waiting.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "MDI_About.h"
#include "MDI_Child.h"
#include "MDI_Main.h"
#include "classlib/Dialogs.h"
#include "startup.h"

namespace apptest {

inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QTest::qWait(10);
    }
    return true;
}

inline void RunDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Collects every message box shown while it lives.
class MessageLog {
public:
    MessageLog() {
        previous_ = SetMessageSink([this](TMessageKind kind, const AnsiString& text) {
            entries.push_back({kind, text});
        });
    }
    ~MessageLog() { SetMessageSink(previous_); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    struct Entry {
        TMessageKind kind;
        std::string text;
    };
    std::vector<Entry> entries;

private:
    TMessageSink previous_;
};

// The frame and the hidden About box, as the entry routine makes them, in an
// empty working folder; the frame is shown as the message loop would show it.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousDir_ = QDir::currentPath();
        ASSERT_TRUE(workDir_.isValid());
        QDir::setCurrent(workDir_.path());
        LoadApplicationIcon();
        Main_Form = frame_ = new TMain_Form(qApp);
        About = about_ = new TAbout(qApp);
        frame_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
    }
    void TearDown() override {
        delete about_.data();
        delete frame_.data();
        RunDeferredDeletes();
        Main_Form = nullptr;
        About = nullptr;
        QDir::setCurrent(previousDir_);
    }

    QList<QMdiSubWindow*> SceneWindows() const { return frame_->ClientArea->subWindowList(); }

    // Runs `inside` once the next modal box is open, from inside its loop.
    static void WhenModalOpens(std::function<void(QWidget* modal)> inside) {
        QTimer::singleShot(0, [inside = std::move(inside)] {
            ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
            inside(QApplication::activeModalWidget());
        });
    }

    QPointer<TMain_Form> frame_;
    QPointer<TAbout> about_;
    QTemporaryDir workDir_;

private:
    QString previousDir_;
};

}  // namespace apptest
