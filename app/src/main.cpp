// POLYVIEW's entry routine: the frame, the first scene window and the hidden
// About box, in this order, then the message loop. No command-line options;
// the exit code is 0 once the program runs (1 when no display can be reached).
#include <csignal>

#include "MDI_About.h"
#include "MDI_Child.h"
#include "MDI_Main.h"
#include "classlib/Forms.h"
#include "display_guard.h"
#include "platform/platform.h"
#include "startup.h"

using namespace cls;

int main(int argc, char** argv) {
    // A write to a display server that has gone away then fails as a broken
    // connection, which ends the program with an exit code, instead of
    // killing it with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    KeepLargeBlocksMapped();
    DisplayGuard displayGuard(argc, argv);
    TApplication Application(argc, argv);
    displayGuard.Release();
    LoadApplicationIcon();
    SubstituteDesignFonts();
    // The OpenGL driver loads while the forms are made. Not sooner: Qt's
    // plugins, loaded up to here, and the driver would wait on each other.
    platform::LoadDriverAhead();
    TApplicationForms owned;  // destroyed before the application object
    return RunGuarded(
        [&] {
            // The first form made is the main form; the scene window needs it
            // and its MDI client to exist.
            Main_Form = owned.Add(new TMain_Form(&Application));
            Child = owned.Add(new TChild(&Application));
            About = owned.Add(new TAbout(&Application));
        },
        [&] {
            platform::PreparePixelFormats();
            Main_Form->show();
            Application.exec();
        });
}
