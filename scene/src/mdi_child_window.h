// What the desktop's MDI client does for every new child window: where it
// goes when its form leaves the place to the window system, and which keys
// close it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;

// The MDI client's cascade, used for new windows and for Window, Cascade
// alike: steps of one caption height (the window's top frame margin, at
// least 1 pixel) down and to the right.
int CascadeStep(const QMdiSubWindow& Window);
// The place numbered `index` (from 0) in a cascade of `step` from the
// top-left corner of `area`, for windows of `size`: it starts again at the
// corner where a window would no longer lie inside the area. Windows too
// large to step even once inside it step over its upper-left half instead.
QPoint CascadePlace(const QRect& area, QSize size, int step, qsizetype index);

// The default place of `Window`, new in `Client`: each new window one caption
// height below and to the right of the place of the one before, counted by
// the windows already open, starting again at the top-left corner where the
// window would no longer lie inside the client area.
QPoint DefaultPlaceInClient(const QMdiArea& Client, const QMdiSubWindow& Window);

// Makes both of the desktop's keys for closing the active MDI child, Ctrl+F4
// and Ctrl+W, close `Window`, beside whatever its system menu already binds.
void BindCloseKeys(QMdiSubWindow& Window);
