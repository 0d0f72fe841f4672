// The system's message boxes. Every box goes through one sink: by default the
// modal Qt box, or whatever a test installed to collect the texts.
#include "classlib/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <deque>
#include <utility>

#include "ansi_text.h"

using namespace cls;

namespace {

TMessageSink& installedSink() {
    static TMessageSink sink;
    return sink;
}

void showModalBox(TMessageKind Kind, const AnsiString& Text) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        // No widgets to show a box with: the text must still reach someone.
        std::fprintf(stderr, "%s\n", classlib::ToQString(Text).toLocal8Bit().constData());
        return;
    }
    // The title is the application's own; the box adds none of its own.
    QMessageBox box(Kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QGuiApplication::applicationDisplayName(), classlib::ToQString(Text),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

// The boxes held back by TDeferredMessageBoxes.
struct Deferral {
    int depth = 0;  // scopes alive
    std::deque<std::pair<TMessageKind, AnsiString>> waiting;
    bool showQueued = false;  // a call of showWaiting is posted
    bool showing = false;     // showWaiting is running
};

Deferral& deferral() {
    static Deferral state;
    return state;
}

// One box at a time: the next opens when the one before was answered. A box
// asked to wait while one is open joins the end of the line.
void showWaiting() {
    Deferral& state = deferral();
    if (state.showing) return;
    state.showing = true;
    while (!state.waiting.empty()) {
        const auto [kind, text] = std::move(state.waiting.front());
        state.waiting.pop_front();
        showModalBox(kind, text);
    }
    state.showing = false;
}

void postShowWaiting() {
    Deferral& state = deferral();
    if (state.showQueued || state.waiting.empty()) return;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return showWaiting();
    state.showQueued = true;
    QMetaObject::invokeMethod(
        application,
        [] {
            deferral().showQueued = false;
            // A scope opened again meanwhile posts anew as it ends.
            if (deferral().depth == 0) showWaiting();
        },
        Qt::QueuedConnection);
}

void show(TMessageKind Kind, const AnsiString& Text) {
    // A copy: the sink may replace itself while it runs.
    const TMessageSink sink = installedSink();
    Deferral& state = deferral();
    if (sink) {
        sink(Kind, Text);
    } else if (state.depth > 0 && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state.waiting.emplace_back(Kind, Text);
    } else {
        showWaiting();  // those asked for earlier come first
        showModalBox(Kind, Text);
    }
}

}  // namespace

void cls::ShowMessage(const AnsiString& Text) { show(TMessageKind::Message, Text); }

void cls::ShowErrorBox(const AnsiString& Text) { show(TMessageKind::Error, Text); }

TMessageSink cls::SetMessageSink(TMessageSink Sink) {
    return std::exchange(installedSink(), std::move(Sink));
}

TDeferredMessageBoxes::TDeferredMessageBoxes() { ++deferral().depth; }

TDeferredMessageBoxes::~TDeferredMessageBoxes() {
    if (--deferral().depth == 0) postShowWaiting();
}
