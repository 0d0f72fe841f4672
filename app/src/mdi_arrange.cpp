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
    // Restored in a second pass, once the stacking order has been recorded in the list.
    for (QMdiSubWindow* window : windows)
        if (window->isMaximized()) window->showNormal();
    return windows;
}

// The minimised windows, in the order they were made.
QList<QMdiSubWindow*> iconWindows(const QMdiArea& Client) {
    QList<QMdiSubWindow*> icons;
    for (QMdiSubWindow* window : Client.subWindowList(QMdiArea::CreationOrder))
        if (window->isVisible() && window->isMinimized()) icons.append(window);
    return icons;
}

// How many icons a row along the bottom of `area` holds.
int iconsPerRow(const QRect& area, const QList<QMdiSubWindow*>& icons) {
    return std::max(area.width() / std::max(icons.first()->width(), 1), 1);
}

// The part of the client that tiling and cascading fill: all of it but the
// rows of minimised windows' icons along its bottom, which are lined up first
// so that they lie there.
QRect arrangeArea(QMdiArea& Client) {
    QRect area = Client.viewport()->rect();
    const QList<QMdiSubWindow*> icons = iconWindows(Client);
    if (icons.isEmpty()) return area;
    ArrangeMinimizedSubWindows(Client);
    const auto count = static_cast<int>(icons.size());
    const int perRow = iconsPerRow(area, icons);
    const int rows = (count + perRow - 1) / perRow;
    // A client too low for its icons still leaves its windows a caption's room.
    const int kept = std::max(area.height() - rows * icons.first()->height(),
                              std::min(area.height(), icons.first()->height()));
    area.setHeight(kept);
    return area;
}

}  // namespace

void TileSubWindowsHorizontally(QMdiArea& Client) {
    QList<QMdiSubWindow*> windows = arrangedWindows(Client);
    if (windows.isEmpty()) return;
    std::reverse(windows.begin(), windows.end());  // the top window first

    const QRect area = arrangeArea(Client);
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

    const QRect area = arrangeArea(Client);
    const int step = CascadeStep(*windows.first());
    const auto lastStep = static_cast<int>(windows.size() - 1) * step;
    // What is left beside the steps: each window fills it, growing beyond its
    // designed size where there is room and shrinking where there is not, so
    // that every caption shows; no window shrinks below its own minimum, and
    // where the minimum does not fit the cascade starts again at the corner.
    const QSize room(area.width() - lastStep, area.height() - lastStep);
    QList<QSize> sizes;
    QSize largest(0, 0);
    for (QMdiSubWindow* window : windows) {
        const QSize designed = Designed(*window);
        const QSize least = window->minimumSizeHint().boundedTo(designed);
        const QSize size = room.expandedTo(least).boundedTo(area.size());
        sizes.append(size);
        largest = largest.expandedTo(size);
    }
    for (qsizetype i = 0; i < windows.size(); ++i) {
        windows[i]->setGeometry(QRect(CascadePlace(area, largest, step, i), sizes[i]));
        windows[i]->raise();
    }
}

void ArrangeMinimizedSubWindows(QMdiArea& Client) {
    const QList<QMdiSubWindow*> icons = iconWindows(Client);
    if (icons.isEmpty()) return;

    const QRect area = Client.viewport()->rect();
    const int cellWidth = std::max(icons.first()->width(), 1);
    const int cellHeight = icons.first()->height();
    const int columns = iconsPerRow(area, icons);
    for (int i = 0; i < icons.size(); ++i) {
        const int column = i % columns;
        const int row = i / columns;
        icons[i]->move(area.left() + column * cellWidth,
                       area.bottom() + 1 - cellHeight * (row + 1));
    }
}
