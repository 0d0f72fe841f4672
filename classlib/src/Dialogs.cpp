// The system's message boxes. Every box goes through one sink: by default the
// modal Qt box, or whatever a test installed to collect the texts.
#include "classlib/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <utility>

#include "ansi_text.h"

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

void show(TMessageKind Kind, const AnsiString& Text) {
    // A copy: the sink may replace itself while it runs.
    const TMessageSink sink = installedSink();
    if (sink)
        sink(Kind, Text);
    else
        showModalBox(Kind, Text);
}

}  // namespace

void ShowMessage(const AnsiString& Text) { show(TMessageKind::Message, Text); }

void ShowErrorBox(const AnsiString& Text) { show(TMessageKind::Error, Text); }

TMessageSink SetMessageSink(TMessageSink Sink) {
    return std::exchange(installedSink(), std::move(Sink));
}
