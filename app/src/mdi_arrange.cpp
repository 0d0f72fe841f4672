#include "mdi_arrange.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <cmath>

#include "mdi_child_window.h"

namespace {

// The windows that tiling and cascading move, bottom of the stack first.
QList<QMdiSubWindow*> arrangedWindows(const QMdiArea& Client) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : Client.subWindowList(QMdiArea::StackingOrder))
        if (window->isVisible() && !window->isMinimized()) windows.append(window);
    for (QMdiSubWindow* window : windows)
        if (window->isMaximized()) window->showNormal();
    return windows;
}

}  // namespace

void TileSubWindowsHorizontally(QMdiArea& Client) {
    QList<QMdiSubWindow*> windows = arrangedWindows(Client);
    if (windows.isEmpty()) return;
    std::reverse(windows.begin(), windows.end());  // the top window first

    const QRect area = Client.viewport()->rect();
    const auto count = static_cast<int>(windows.size());
    const int lowestBand = std::max(windows.first()->minimumSizeHint().height(), 1);
    const int bandsThatFit = std::max(area.height() / lowestBand, 1);
    // As many columns as the square root allows keeps every column at least
    // as many bands high as there are columns.
    const int squareColumns = static_cast<int>(std::sqrt(static_cast<double>(count)));
    const int columns =
        std::clamp(std::max(squareColumns, (count + bandsThatFit - 1) / bandsThatFit), 1, count);
    // Columns on the right take the windows that do not divide evenly.
    int next = 0;
    for (int column = 0; column < columns; ++column) {
        const int bands = count / columns + (column >= columns - count % columns ? 1 : 0);
        const int left = area.left() + area.width() * column / columns;
        const int right = area.left() + area.width() * (column + 1) / columns;
        for (int band = 0; band < bands; ++band, ++next) {
            const int top = area.top() + area.height() * band / bands;
            const int bottom = area.top() + area.height() * (band + 1) / bands;
            windows[next]->setGeometry(left, top, right - left, bottom - top);
        }
    }
}

void CascadeSubWindows(QMdiArea& Client, const DesignedOuterSize& Designed) {
    const QList<QMdiSubWindow*> windows = arrangedWindows(Client);
    if (windows.isEmpty()) return;

    const QRect area = Client.viewport()->rect();
    const int step = CascadeStep(*windows.first());
    const auto lastStep = static_cast<int>(windows.size() - 1) * step;
    // Sizes first: how many steps fit depends on the largest window.
    QList<QSize> sizes;
    QSize largest(0, 0);
    for (QMdiSubWindow* window : windows) {
        const QSize designed = Designed(*window);
        const QSize size(
            std::min(std::max(designed.width(), area.width() - lastStep), area.width()),
            std::min(std::max(designed.height(), area.height() - lastStep), area.height()));
        sizes.append(size);
        largest = largest.expandedTo(size);
    }
    for (qsizetype i = 0; i < windows.size(); ++i) {
        windows[i]->setGeometry(QRect(CascadePlace(area, largest, step, i), sizes[i]));
        windows[i]->raise();
    }
}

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
