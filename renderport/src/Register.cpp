// Designer registration of the panel. Only the designer calls Register; the
// program never does.
#include "classlib/DesignIntf.h"
#include "renderport/RenderPort.h"

void Register() {
    RegisterComponents("OpenGL_Qx", {{"TRenderPort", [](QWidget* parent) -> QWidget* {
                                          auto* panel = new TRenderPort(parent);
                                          panel->SetDesigning(true);
                                          return panel;
                                      }}});
}
