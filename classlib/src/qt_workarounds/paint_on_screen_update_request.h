// Qt 6.4's widget repaint manager leaves the rest of a window unpainted
// while a paint-on-screen child has an update request out.
//
// What goes wrong: Qt paints a child widget with WA_PaintOnScreen on an
// update request of its own, and while that request is out, the top-level
// window's backing store asks for none of its own: the other widgets of the
// window (a splitter's handle, a neighbour's scroll bars) wait for a sync
// that never comes, and the screen keeps their old picture.
//
// Seen on: Qt 6.4.2 (Debian 12), xcb. The test
// SplitterDrag.HandleAndPaneScrollBarShowWhereTheyNowLie shows it: without the
// request passed on, the server shows the splitter from before the drag.
#pragma once

class QWidget;

namespace classlib {

// Called after Widget handled an update request: a paint-on-screen child
// passes one on to its window, at low priority, so the window's backing
// store syncs too.
void PassOnPaintOnScreenUpdateRequest(QWidget* Widget);

}  // namespace classlib
