// Arranging the windows of an MDI client as a desktop's MDI frame does.
// Minimised and hidden windows take no part in tiling and cascading; both line
// the minimised windows' icons up along the bottom and leave their rows free.
#pragma once

#include <QSize>
#include <functional>

class QMdiArea;
class QMdiSubWindow;

// Tiles the windows in the horizontal manner: up to three are stacked one
// above the other in bands of the client's full width; more are put in
// columns of such bands, never more columns than bands in a column (nor bands
// lower than a window can be). The top window of the stack comes first.
void TileSubWindowsHorizontally(QMdiArea& Client);

// The outer size a window should keep when it is cascaded.
using DesignedOuterSize = std::function<QSize(const QMdiSubWindow& Window)>;

// Cascades the windows from the top-left corner, each one caption height
// below and to the right of the one beneath it, the top window last. Each
// gets the size that lets all of them lie inside the client, so that every
// caption shows: larger than its designed size where there is room, smaller
// where there is not, but never below its minimum size; only when even that
// does not fit does the cascade start again at the top-left corner.
void CascadeSubWindows(QMdiArea& Client, const DesignedOuterSize& Designed);

// Places the minimised sub-windows of `Client` side by side along its bottom
// edge, in the order they were made, starting a new row above a full one.
// Windows that are not minimised do not move; with none minimised nothing
// happens.
void ArrangeMinimizedSubWindows(QMdiArea& Client);
