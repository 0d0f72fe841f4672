// Qt 6.4's Wayland platform may deadlock as the application object goes.
//
// What goes wrong: now and then the display, destroyed with the application
// object, waits for its event thread, which waits in wl_display_read_events
// for a reader that never reads; the process never ends.
//
// Seen on: Qt 6.4.2 (Debian 12) with weston 10, at the end of test programs
// (now and then, not on demand: no test shows it).
#pragma once

namespace classlib {

// On Wayland, under the Qt versions above: shuts the binding down, flushes
// the C streams and ends the process with Result at once, skipping the
// application object's teardown (and the leak check at exit with it).
// Elsewhere it returns, and the caller ends as usual.
void EndBeforeWaylandTeardown(int Result);

}  // namespace classlib
