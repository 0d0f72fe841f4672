/*
 * Reads the part of the X root window that lies under a widget into an RGBA image. The widget's
 * logical position and size are scaled to device pixels and shrunk by the inset before the read.
 * No value comes back without an X11 connection, while an empty area or a failed read gives an
 * image without pixel data.
 */
#include "screen_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

namespace rptest {

std::optional<Image> ScreenPixelsUnder(QWidget& widget, int inset) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return std::nullopt;
    ::Display* display = x11->display();
    const double ratio = widget.devicePixelRatioF();
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    const int x = qRound(origin.x() * ratio) + inset;
    const int y = qRound(origin.y() * ratio) + inset;
    // The inset comes off both sides: 100 logical pixels at ratio 1.5 with an inset of 2 leave
    // 146.
    const int width = qRound(widget.width() * ratio) - 2 * inset;
    const int height = qRound(widget.height() * ratio) - 2 * inset;
    Image image{std::max(width, 0), std::max(height, 0), {}};
    if (width <= 0 || height <= 0) return image;
    XImage* shown =
        XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (shown == nullptr) return image;
    image.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(shown, column, row);
            unsigned char* out = &image.rgba[(std::size_t(row) * width + column) * 4];
            out[0] = static_cast<unsigned char>((pixel >> 16) & 0xFF);
            out[1] = static_cast<unsigned char>((pixel >> 8) & 0xFF);
            out[2] = static_cast<unsigned char>(pixel & 0xFF);
            out[3] = 255;
        }
    // The image from XGetImage belongs to the caller, so it is released once its pixels are
    // copied.
    XDestroyImage(shown);
    return image;
}

}  // namespace rptest
