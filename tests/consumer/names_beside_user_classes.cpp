// A user's own names that the class library also has, beside the panel's
// header and the class library's printing, error and message headers: they
// cannot clash, as the class library's names are in a namespace of their own.
// Built, not run.
#include "classlib/Dialogs.h"
#include "classlib/Exceptions.h"
#include "classlib/Printers.h"
#include "renderport/RenderPort.h"

class Exception {};
class TObject {};
class TColor {};
constexpr int clRed = 0xFF0000;
void ShowMessage(const char*) {}
int Printer() { return 0; }
void Register() {}

// The panel is still named without a prefix, and its callbacks take the
// class library's object.
void UseThePanel(TRenderPort& Panel) {
    Panel.OnPaint = [](cls::TObject*) { ShowMessage("painted"); };
    Exception own;
    (void)own;
    (void)clRed;
    (void)Printer();
}
