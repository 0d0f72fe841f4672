// Lining up the minimised windows of an MDI client.
#pragma once

class QMdiArea;

// Places the minimised sub-windows of `Client` side by side along its bottom
// edge, in the order they were made, starting a new row above a full one.
// Windows that are not minimised do not move; with none minimised nothing
// happens.
void ArrangeMinimizedSubWindows(QMdiArea& Client);
