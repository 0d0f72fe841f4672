// Helpers of the tests that host the program's forms: waiting on the event
// loop, running deferred deletions, message boxes collected, and a working
// folder of the test's own.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "classlib/Dialogs.h"

namespace testsupport {

// Runs the event loop until `done` or `timeoutMs` has passed.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QTest::qWait(10);
    }
    return true;
}

// Lets deferred deletions (closed windows) run.
inline void RunDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Collects every message box shown while it lives.
class MessageLog {
public:
    MessageLog() {
        previous_ =
            cls::SetMessageSink([this](cls::TMessageKind kind, const cls::AnsiString& text) {
                entries.push_back({kind, text});
            });
    }
    ~MessageLog() { cls::SetMessageSink(previous_); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    struct Entry {
        cls::TMessageKind kind;
        std::string text;
    };
    std::vector<Entry> entries;

private:
    cls::TMessageSink previous_;
};

// An empty temporary folder made the working folder between Enter and Leave,
// so that files a test's forms read or write are its own.
class WorkingFolder {
public:
    // False when the folder could not be made; the working folder is then unchanged.
    bool Enter() {
        previous_ = QDir::currentPath();
        if (!folder_.isValid()) return false;
        QDir::setCurrent(folder_.path());
        return true;
    }
    void Leave() { QDir::setCurrent(previous_); }

    QString path() const { return folder_.path(); }
    QString filePath(const QString& name) const { return folder_.filePath(name); }
    // The working folder before Enter.
    QString previous() const { return previous_; }

private:
    QTemporaryDir folder_;
    QString previous_;
};

}  // namespace testsupport
