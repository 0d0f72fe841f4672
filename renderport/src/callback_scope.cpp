#include "callback_scope.h"

#include <QCoreApplication>
#include <QThread>

#include "renderport/RenderPort.h"

namespace renderport {

CallbackScope::CallbackScope(TRenderPort& panel, bool painting)
    : panel_(panel), wasPainting_(panel.FPainting) {
    ++panel_.FCallbackDepth;
    if (painting) panel_.FPainting = true;
}

CallbackScope::~CallbackScope() {
    panel_.FPainting = wasPainting_;
    if (--panel_.FCallbackDepth == 0 && panel_.FDeletePending) panel_.deleteLater();
}

bool OnGuiThread(const char* call) {
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() == application->thread()) return true;
    qWarning("TRenderPort::%s called from a thread other than the GUI thread: ignored", call);
    return false;
}

}  // namespace renderport

void TRenderPort::operator delete(TRenderPort* Panel, std::destroying_delete_t) {
    if (Panel->FCallbackDepth > 0) {
        // A parent being destroyed has taken the panel out of its children
        // already. The panel leaves it, hidden and without a parent (its
        // window and context go as on any reparenting), so that the parent
        // goes now and the code that called the callback still has the panel.
        const QWidget* parent = Panel->parentWidget();
        if (parent != nullptr && !parent->children().contains(Panel)) {
            Panel->hide();
            Panel->setParent(nullptr);
        }
        Panel->FDeletePending = true;
        return;
    }
    void* storage = dynamic_cast<void*>(Panel);  // the complete object of a subclass
    Panel->~TRenderPort();
    ::operator delete(storage);
}

void TRenderPort::Repaint() {
    if (!renderport::OnGuiThread("Repaint") || FDeletePending) return;
    if (!FPainting) {
        TCustomPanel::Repaint();
        return;
    }
    if (FRepaintQueued) return;
    FRepaintQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FRepaintQueued = false;
            Repaint();
        },
        Qt::QueuedConnection);
}
