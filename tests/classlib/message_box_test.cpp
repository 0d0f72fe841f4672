// The message boxes: the sink that collects them, and the real modal boxes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "classlib/Dialogs.h"
#include "message_collector.h"

using namespace cls;

namespace {

using Box = MessageCollector::Box;

// Checks both places a message box can go: to a sink installed with SetMessageSink or, while the
// sink is empty, to a real QMessageBox. A sink is called directly, so its tests just look at what
// was collected. A real box blocks its caller, so a repeating QTimer, fired by the event loop that
// the box runs, reads the box and clicks its OK. The sink is shared by all the tests, so whatever
// replaces it has to put the former one back.
TEST(MessageSink, CollectsEveryBoxInOrder) {
    MessageCollector collector;
    ShowMessage("ChoosePixelFormat:2000");
    ShowErrorBox("Something failed");
    ShowMessage("");
    EXPECT_EQ(collector.boxes, (std::vector<Box>{{TMessageKind::Message, "ChoosePixelFormat:2000"},
                                                 {TMessageKind::Error, "Something failed"},
                                                 {TMessageKind::Message, ""}}));
}

TEST(MessageSink, InstallingReturnsThePreviousSink) {
    int outerCalls = 0;
    TMessageSink outer = [&](TMessageKind, const AnsiString&) { ++outerCalls; };
    const TMessageSink original = SetMessageSink(outer);
    {
        // The collector keeps `outer` as the sink it replaced and puts it back at the closing
        // brace.
        MessageCollector inner;
        ShowMessage("to the inner sink");
        EXPECT_EQ(inner.boxes.size(), 1u);
    }
    ShowMessage("to the outer sink again");
    // One call, from the second message alone; had the first also reached `outer`, the count would
    // be 2.
    EXPECT_EQ(outerCalls, 1);
    SetMessageSink(original);
}

// What a modal box showed, read while it is open, then closed with its OK.
struct ShownBox {
    // Stays false if no box was found, which tells a missing box from one with empty text.
    bool seen = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    QString buttonText;
    Qt::TextFormat format = Qt::AutoText;
};

// `show` does not return until its box is closed, so the timer has to be running before the call.
ShownBox showAndClose(void (*show)(const AnsiString&), const AnsiString& text) {
    ShownBox shown;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A tick can come before the box is up; the next one, 10 ms later, tries again.
        if (box == nullptr) return;
        shown.seen = true;
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.format = box->textFormat();
        shown.buttonCount = static_cast<int>(box->buttons().size());
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            shown.buttonText = ok->text();
            // The click comes last because it closes the box and lets `show` return.
            ok->click();
        }
    });
    closer.start();
    const TMessageSink saved = SetMessageSink({});  // the real boxes
    show(text);
    SetMessageSink(saved);
    return shown;
}

TEST(ModalBoxes, ShowMessageShowsTheTextAndOk) {
    const ShownBox box = showAndClose(ShowMessage, "Open GL Context Create Failed");
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text, "Open GL Context Create Failed");
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttonCount, 1);
    EXPECT_EQ(box.title, QGuiApplication::applicationDisplayName());
}

TEST(ModalBoxes, ErrorBoxHasAnErrorIconAndOk) {
    const ShownBox box = showAndClose(ShowErrorBox, "Division by zero");
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text, "Division by zero");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttonCount, 1);
    EXPECT_EQ(box.title, QGuiApplication::applicationDisplayName());
}

// Bytes that form valid UTF-8 are read as UTF-8, others as Latin-1: the lone byte E9 and the pair
// C3 A9 both come out as the same accented letter.
TEST(ModalBoxes, TextEndsAtTheFirstZeroByteAndKeepsEveryOtherByte) {
    // The length is given, 5 + 1 + 6 = 12, so that the zero byte and the rest are part of the
    // string; without it the literal would already end at "shown".
    const ShownBox cut = showAndClose(ShowMessage, AnsiString("shown\0hidden", 12));
    EXPECT_EQ(cut.text, "shown");
    // Not UTF-8: read byte for byte.
    const ShownBox latin1 = showAndClose(ShowMessage, "caf\xE9 <b>");
    EXPECT_EQ(latin1.text, QString::fromUtf8("caf\u00E9 <b>"));
    EXPECT_EQ(latin1.format, Qt::PlainText);  // shown as given, never as markup
    const ShownBox utf8 = showAndClose(ShowMessage, "caf\xC3\xA9");
    EXPECT_EQ(utf8.text, QString::fromUtf8("caf\u00E9"));
}

// Boxes held back while a TDeferredMessageBoxes lives: none opens inside it;
// they open from the event loop afterwards, in the order asked and one at a
// time, and a box asked for outside while some wait comes after them.
TEST(ModalBoxes, HeldBackBoxesOpenLaterInOrderOneAtATime) {
    QStringList shown;
    int mostOpen = 0;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Counts each visible message box, not just the active one, so a second box opened over
        // the first would give 2. It runs before the click, while the box is still up.
        int open = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible()) ++open;
        mostOpen = std::max(mostOpen, open);
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    closer.start();
    const TMessageSink saved = SetMessageSink({});  // the real boxes

    {
        const TDeferredMessageBoxes outer;
        ShowMessage("ChoosePixelFormat:2000");
        {
            // The end of this inner hold must release nothing, as `outer` is still alive. The
            // error box also has to keep its place between the two messages.
            const TDeferredMessageBoxes inner;
            ShowErrorBox("raised in OnInit");
        }
        ShowMessage("Open GL Context Create Failed");
        EXPECT_TRUE(shown.isEmpty());
    }
    // A box opened by the destructor itself would have run its own event loop there, and the timer
    // would have recorded its text by now.
    EXPECT_TRUE(shown.isEmpty()) << "shown before the event loop ran";
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == 3; }));

    {
        const TDeferredMessageBoxes held;
        ShowMessage("held");
    }
    // No hold is active here, so this call blocks; its box has to wait for "held", and the event
    // loop run meanwhile serves both.
    ShowMessage("asked afterwards");  // returns once both were answered
    SetMessageSink(saved);

    EXPECT_EQ(shown, (QStringList{"ChoosePixelFormat:2000", "raised in OnInit",
                                  "Open GL Context Create Failed", "held", "asked afterwards"}));
    EXPECT_EQ(mostOpen, 1);
}

}  // namespace
