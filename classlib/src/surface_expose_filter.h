// Routes the X exposes of GL drawing surfaces to the panels that own them.
#pragma once

namespace classlib {

// A surface is a child X window the binding made inside a panel's window; Qt
// knows nothing of it and drops its Expose events. One native event filter
// per application turns each such Expose into a repaint of the owning panel.
// Safe to call any number of times.
void InstallSurfaceExposeFilter();

}  // namespace classlib
