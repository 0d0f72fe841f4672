// GrabRenderPortImage: the panel's image as a QImage, from the capture saving
// and printing use, kept in full colour whatever the display's depth.
#include <QImage>

#include "PrintSave_capture.h"
#include "renderport/RenderPort.h"

QImage TRenderPort::GrabRenderPortImage() {
    TBitmap image;
    image.SetPixelFormat(pf32bit);
    renderport::CapturePanel(*this, [this] { Paint(); }, image);
    QImage grabbed = image.Image().convertToFormat(QImage::Format_RGB32);
    grabbed.setDevicePixelRatio(DevicePixelRatio());
    return grabbed;
}
