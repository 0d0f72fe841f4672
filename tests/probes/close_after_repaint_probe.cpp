// Closes top-level windows that hold a panel right after they repaint, a
// hundred times, on the test display; exits 0 when the program survives.
// With "without-panel" the windows hold none, which the wait leaves alone:
// then the race of Qt's own shows. On Wayland each repaint
// leaves a frame callback pending that the compositor answers while the window
// goes. The race with Qt's frame-event thread (see
// classlib/src/qt_workarounds/frame_callback_wait.h) is a few instructions wide; to make it
// show on every run, the program runs itself again with
// linger_in_callback_destroy.c loaded first, which makes that thread linger
// 3 ms inside destroying a callback.
#include <unistd.h>

#include <QPainter>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>

#include "classlib/ExtCtrls.h"

using namespace cls;

namespace {

struct Filled : QWidget {
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkCyan); }
};

}  // namespace

int main(int argc, char** argv) {
    // Only this program gets the library, not the compositor that runs it.
    if (std::getenv("LD_PRELOAD") == nullptr ||
        std::strstr(std::getenv("LD_PRELOAD"), LINGER_LIBRARY) == nullptr) {
        const std::string preload = std::getenv("LD_PRELOAD") ? std::string(LINGER_LIBRARY) + ":" +
                                                                    std::getenv("LD_PRELOAD")
                                                              : LINGER_LIBRARY;
        setenv("LD_PRELOAD", preload.c_str(), 1);
        execv("/proc/self/exe", argv);
        std::perror("execv");
        return 1;
    }
    const bool withPanel = !(argc > 1 && std::strcmp(argv[1], "without-panel") == 0);
    QApplication app(argc, argv);
    for (int i = 0; i < 100; ++i) {
        auto* window = new Filled;
        window->resize(160, 120);
        if (withPanel) (new TCustomPanel(window))->setGeometry(10, 10, 60, 40);
        window->show();
        if (!QTest::qWaitForWindowExposed(window)) {
            std::fprintf(stderr, "window %d was not shown\n", i);
            return 1;
        }
        window->update();
        window->repaint();
        // Closed at a different moment of the compositor's repaint cycle each time.
        QTest::qWait(i % 17);
        delete window;
    }
    return 0;
}
