// SaveRenderPortToFile: the panel's image written as a BMP file under the
// name given, at the display's colour depth.
#include "PrintSave_capture.h"
#include "renderport/RenderPort.h"

void TRenderPort::SaveRenderPortToFile(const AnsiString& FileName) {
    TBitmap image;
    renderport::CapturePanel(*this, [this] { Paint(); }, image);
    image.SaveToFile(FileName);  // EFCreateError reaches the caller
}
