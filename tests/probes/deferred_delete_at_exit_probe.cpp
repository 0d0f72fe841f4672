// A panel deleted in its OnPaint when no event loop runs afterwards: the
// program paints it once more and ends. Exits 0 when the panel was destroyed
// by the time the application object has gone, with every handle of the
// binding freed, no callback run after the deletion and no message box shown.
// The sanitized build's leak check at exit sees whatever it left.
//   deferred_delete_at_exit_probe plain|tapplication
#include <GL/gl.h>

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <memory>

#include "classlib/Dialogs.h"
#include "classlib/Forms.h"
#include "platform/platform.h"
#include "renderport/RenderPort.h"

namespace {

bool panelDestroyed = false;
int callbacksAfterDelete = 0;
int boxes = 0;

class WatchedPanel : public TRenderPort {
public:
    using TRenderPort::TRenderPort;
    ~WatchedPanel() override { panelDestroyed = true; }
};

// Shows a panel that deletes itself in its next paint, paints it and returns
// without turning the event loop again.
bool PaintAndDelete() {
    auto* panel = new WatchedPanel(nullptr);
    panel->resize(80, 60);
    bool armed = false;
    bool deleted = false;
    panel->OnPaint = [panel, &armed, &deleted](cls::TObject*) {
        if (deleted) ++callbacksAfterDelete;
        if (!armed || deleted) return;
        deleted = true;
        glClear(GL_COLOR_BUFFER_BIT);
        delete panel;
    };
    panel->show();
    if (!QTest::qWaitForWindowExposed(panel)) return false;
    QCoreApplication::processEvents();
    armed = true;
    panel->Repaint();
    return deleted && !panelDestroyed;  // deferred until an event loop turns
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: deferred_delete_at_exit_probe plain|tapplication\n");
        return 2;
    }
    const bool plain = std::strcmp(argv[1], "plain") == 0;
    bool painted = false;
    {
        std::unique_ptr<QApplication> app = plain ? std::make_unique<QApplication>(argc, argv)
                                                  : std::make_unique<cls::TApplication>(argc, argv);
        cls::SetMessageSink([](cls::TMessageKind, const cls::AnsiString& text) {
            ++boxes;
            std::fprintf(stderr, "message box: %s\n", text.c_str());
        });
        painted = PaintAndDelete();
    }
    const std::size_t handles = platform::LiveHandleCount();
    std::printf(
        "painted and deferred %d, destroyed %d, callbacks after %d, boxes %d, handles %zu\n",
        painted, panelDestroyed, callbacksAfterDelete, boxes, handles);
    return painted && panelDestroyed && callbacksAfterDelete == 0 && boxes == 0 && handles == 0 ? 0
                                                                                                : 1;
}
