// Qt's xcb platform drops the Expose events of X windows it did not make.
//
// What goes wrong: a GL drawing surface is a child X window the binding made
// inside a panel's window, of the pixel format's visual. Qt knows nothing of
// it and drops its Expose events, so a panel uncovered by another window
// keeps the other window's picture until something else repaints it.
//
// Seen on: Qt 6.4.2 (Debian 12), xcb; Qt has no way to deliver events of
// windows it does not own on any version, so the filter has no version
// guard: it only ever sees xcb events. The test
// PanelSurface.UncoveringThePanelRepaintsIt shows it.
#pragma once

namespace classlib {

// A surface is a child X window the binding made inside a panel's window; Qt
// knows nothing of it and drops its Expose events. One native event filter
// per application turns each such Expose into a repaint of the owning panel.
// Safe to call any number of times.
void InstallSurfaceExposeFilter();

}  // namespace classlib
