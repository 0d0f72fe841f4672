#include "PrintSave_capture.h"

namespace renderport {

void CapturePanel(TCustomPanel& panel, const std::function<void()>& paint, TBitmap& image) {
    image.SetHeight(panel.Height());
    image.SetWidth(panel.Width());
    panel.BringToFront();
    // The swap at the end of the paint has put the frame on the window; the
    // window's pixels are read from the X server (reading the front buffer
    // back through OpenGL gives black under Xvfb).
    paint();
    const RECT client = panel.ClientRect();
    image.Canvas()->CopyRect(client, panel.Canvas(), client);
}

}  // namespace renderport
