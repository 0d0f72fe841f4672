/*
 * Queries the X server over the connection Qt already holds. A request for a window that is gone
 * raises an X error, which under Xlib's default handler ends the process, so the existence check
 * runs with a handler that only records the error. The child count and the image both start with
 * that check and return early when it fails.
 */
#include "x_window_probe.h"

#include <QtGui/qguiapplication_platform.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <QGuiApplication>

namespace {

// Carries the result out of the error handler, which Xlib gives no argument for the caller's own
// data.
bool badWindowSeen = false;

int recordError(Display*, XErrorEvent*) {
    badWindowSeen = true;
    return 0;
}

}  // namespace

bool XWindowExists(unsigned long window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11->display();
    // Errors from earlier requests are delivered here, to the previous handler, so they are not
    // blamed on this window.
    XSync(display, False);
    badWindowSeen = false;
    auto* previous = XSetErrorHandler(recordError);
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(display, window, &attributes);
    // Brings in any error still on its way before the previous handler is put back.
    XSync(display, False);
    XSetErrorHandler(previous);
    return ok != 0 && !badWindowSeen;
}

int XChildCount(unsigned long window) {
    if (!XWindowExists(window)) return -1;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x11->display(), window, &root, &parent, &children, &count)) return -1;
    // Xlib allocates the list of children and the caller must free it; a childless window gives
    // null.
    if (children != nullptr) XFree(children);
    return static_cast<int>(count);
}

QImage XWindowImage(unsigned long window) {
    if (!XWindowExists(window)) return {};
    Display* display = qApp->nativeInterface<QNativeInterface::QX11Application>()->display();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    XImage* shot = XGetImage(display, window, 0, 0, unsigned(attributes.width),
                             unsigned(attributes.height), AllPlanes, ZPixmap);
    if (shot == nullptr) return {};
    QImage image(shot->width, shot->height, QImage::Format_RGB32);
    for (int y = 0; y < shot->height; ++y)
        for (int x = 0; x < shot->width; ++x)
            image.setPixel(x, y, static_cast<QRgb>(XGetPixel(shot, x, y) & 0xFFFFFF));
    XDestroyImage(shot);
    return image;
}
