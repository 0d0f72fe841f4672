#include "mdi_child_window.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <algorithm>

int CascadeStep(const QMdiSubWindow& Window) { return std::max(Window.contentsMargins().top(), 1); }

QPoint CascadePlace(const QRect& area, QSize size, int step, qsizetype index) {
    int free = std::min(area.width() - size.width(), area.height() - size.height());
    // A window too large to step even once inside the area steps all the
    // same, over the area's upper-left half, so that no window opens exactly
    // on another and hides its caption.
    if (free < step) free = std::min(area.width(), area.height()) / 2;
    const int places = std::max(free / step, 0) + 1;
    const int offset = static_cast<int>(index % places) * step;
    return area.topLeft() + QPoint(offset, offset);
}

QPoint DefaultPlaceInClient(const QMdiArea& Client, const QMdiSubWindow& Window) {
    qsizetype before = 0;
    for (const QMdiSubWindow* other : Client.subWindowList())
        if (other != &Window && !other->isMinimized()) ++before;
    return CascadePlace(Client.viewport()->rect(), Window.size(), CascadeStep(Window), before);
}

void BindCloseKeys(QMdiSubWindow& Window) {
    const QList<QKeySequence> wanted = {QKeySequence(Qt::CTRL | Qt::Key_F4),
                                        QKeySequence(Qt::CTRL | Qt::Key_W)};
    // The system menu's Close carries the platform's close keys; a second
    // action with one of them would make that key ambiguous, so Close gets
    // the missing ones.
    QAction* close = nullptr;
    const QList<QKeySequence> platformKeys = QKeySequence::keyBindings(QKeySequence::Close);
    if (QMenu* menu = Window.systemMenu()) {
        for (QAction* action : menu->actions())
            for (const QKeySequence& key : action->shortcuts())
                if (platformKeys.contains(key) || wanted.contains(key)) close = action;
    }
    if (close == nullptr) {
        close = new QAction(&Window);
        close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(close, &QAction::triggered, &Window, &QMdiSubWindow::close);
        Window.addAction(close);
    }
    // setShortcuts replaces the whole list, so it starts from the keys already bound.
    QList<QKeySequence> keys = close->shortcuts();
    for (const QKeySequence& key : wanted)
        if (!keys.contains(key)) keys.append(key);
    close->setShortcuts(keys);
}
