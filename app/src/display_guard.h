// The start-up's answer to a display it cannot reach. Qt ends the process with
// an abort (and a core dump) when no platform plugin can connect; the guard
// turns that into one line on standard error that names the displays tried,
// and exit status 1.
//
//   DisplayGuard guard(argc, argv);     // before the application object
//   TApplication Application(argc, argv);
//   guard.Release();                   // connected: messages go on as usual
#pragma once

#include <string>

class DisplayGuard {
public:
    // Holds back the toolkit's messages until Release, so that a failed
    // connection shows only the guard's line.
    DisplayGuard(int argc, char** argv);
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

    // The connection is made: the messages held back are passed on.
    void Release();
};

// The line shown when no display can be reached: the platforms Qt tries, in
// its order (the -platform argument, else QT_QPA_PLATFORM, else the session
// type, else X11), each with the display it names, e.g.
//   polyview: cannot connect to the X display ":99"
//   polyview: cannot connect to the Wayland display "wayland-0" (in /run/user/0)
//   polyview: cannot connect to the X display: DISPLAY is not set
std::string NoDisplayMessage(int argc, char** argv);
