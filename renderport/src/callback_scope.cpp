#include "callback_scope.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <utility>
#include <vector>

#include "renderport/RenderPort.h"

namespace renderport {
namespace {

// Panels handed to the event loop for deletion. A program that ends without
// turning the loop again (it returns from main) would leave them: they are
// deleted as the application object goes.
std::vector<QPointer<TRenderPort>>& PendingPanels() {
    static std::vector<QPointer<TRenderPort>> panels;
    return panels;
}

void DeletePendingPanels() {
    for (const QPointer<TRenderPort>& panel : std::exchange(PendingPanels(), {}))
        delete panel.data();
}

void DeleteLater(TRenderPort& panel) {
    panel.deleteLater();
    // Qt runs its post routines once per application object.
    static QPointer<QCoreApplication> registeredWith;
    if (QCoreApplication* application = QCoreApplication::instance();
        application != nullptr && registeredWith != application) {
        registeredWith = application;
        qAddPostRoutine(DeletePendingPanels);
    }
    std::vector<QPointer<TRenderPort>>& panels = PendingPanels();
    std::erase_if(panels, [](const QPointer<TRenderPort>& gone) { return gone.isNull(); });
    panels.emplace_back(&panel);
}

}  // namespace

CallbackScope::CallbackScope(TRenderPort& panel, bool painting)
    : panel_(panel), wasPainting_(panel.FPainting) {
    ++panel_.FCallbackDepth;
    if (painting) panel_.FPainting = true;
}

CallbackScope::~CallbackScope() {
    panel_.FPainting = wasPainting_;
    if (--panel_.FCallbackDepth == 0 && panel_.FDeletePending) DeleteLater(panel_);
}

bool OnGuiThread(const char* call) {
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() == application->thread()) return true;
    qWarning("TRenderPort::%s called from a thread other than the GUI thread: ignored", call);
    return false;
}

}  // namespace renderport

void TRenderPort::Release() {
    if (!renderport::OnGuiThread("Release")) return;
    if (FCallbackDepth > 0) {
        FDeletePending = true;
        return;
    }
    delete this;
}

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
