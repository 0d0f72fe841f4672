// The binding's end: what it holds on the X server is freed while the
// connection is still open.
#include "render_context.h"
#include "window_surface.h"
#include "x11_backend.h"
#include "x_connection.h"

namespace platform {

void glx::Shutdown() {
    // nullptr when the connection is lost (nothing can be freed on the server
    // then, and it has freed everything itself) or Shutdown ran already.
    ::Display* display = x11::Connection();
    DestroyAllGlxContexts(display);
    // The windows may be gone already (the host destroyed them first): the
    // surfaces are freed under an error trap, whatever is left of them.
    FreeAllSurfaces(display);
    x11::EndConnection();
}

}  // namespace platform
