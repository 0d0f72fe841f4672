#include "mdi_arrange.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

void ArrangeMinimizedSubWindows(QMdiArea& Client) {
    QList<QMdiSubWindow*> icons;
    for (QMdiSubWindow* window : Client.subWindowList(QMdiArea::CreationOrder))
        if (window->isVisible() && window->isMinimized()) icons.append(window);
    if (icons.isEmpty()) return;

    const QRect area = Client.viewport()->rect();
    const int cellWidth = std::max(icons.first()->width(), 1);
    const int cellHeight = icons.first()->height();
    const int columns = std::max(area.width() / cellWidth, 1);
    for (int i = 0; i < icons.size(); ++i) {
        const int column = i % columns;
        const int row = i / columns;
        icons[i]->move(area.left() + column * cellWidth,
                       area.bottom() + 1 - cellHeight * (row + 1));
    }
}
