// Reading back what the X server shows for a window, as R, G, B, 255 rows
// from the top. Used to capture the panel's image (printing, saving) and by
// tests; the server holds what the last swap or flush put on show.
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "window_surface.h"
#include "x11_backend.h"
#include "x_connection.h"

using namespace winapi;

namespace platform {
namespace {

// Takes one colour channel out of a pixel value and scales it to 0..255. The mask's lowest set bit
// gives the shift, and the mask shifted down gives the largest value, so the mask's bits must be
// contiguous. With mask 0xF800 the shift is 11 and the maximum 31; a field of 16 becomes 16 * 255
// / 31 = 131, and 31 becomes 255.
struct Channel {
    unsigned long mask = 0;
    int shift = 0;
    unsigned long maximum = 0;

    explicit Channel(unsigned long m)
        : mask(m), shift(m ? std::countr_zero(m) : 0), maximum(m ? m >> shift : 0) {}
    unsigned char operator()(unsigned long pixel) const {
        // An empty mask has maximum 0, which would otherwise be divided by.
        if (!maximum) return 0;
        return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / maximum);
    }
};

// Pixels of visuals with a colormap go through it; a pixel's colour is
// asked for once.
void ConvertThroughColormap(::Display* display, Colormap colormap, XImage* image,
                            unsigned char* out, int stride) {
    // Serves first as the set of distinct pixel values and then as the lookup table. The first
    // pass enters every value, so the last loop finds each one already there.
    std::unordered_map<unsigned long, XColor> colours;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) colours.emplace(XGetPixel(image, x, y), XColor{});
    std::vector<XColor> query;
    for (auto& [pixel, colour] : colours) {
        XColor c{};
        c.pixel = pixel;
        query.push_back(c);
    }
    // One request answers for all the distinct values. It fills in the colours and leaves each
    // pixel field as it was, so the results can be keyed by it again.
    XQueryColors(display, colormap, query.data(), static_cast<int>(query.size()));
    for (const XColor& c : query) colours[c.pixel] = c;
    for (int y = 0; y < image->height; ++y) {
        unsigned char* row = out + std::ptrdiff_t{y} * stride;
        for (int x = 0; x < image->width; ++x) {
            const XColor& c = colours[XGetPixel(image, x, y)];
            // X colour components have 16 bits; the high byte is the 8-bit value, so 65535 gives
            // 255.
            row[x * 4 + 0] = static_cast<unsigned char>(c.red >> 8);
            row[x * 4 + 1] = static_cast<unsigned char>(c.green >> 8);
            row[x * 4 + 2] = static_cast<unsigned char>(c.blue >> 8);
            row[x * 4 + 3] = 255;
        }
    }
}

// DirectColor pixels come through here too, without a look at their colormap: the fields are taken
// as intensities, which matches the identity ramp that CreateSurface stores for such visuals.
void ConvertThroughMasks(const Visual& visual, XImage* image, unsigned char* out, int stride) {
    const Channel red(visual.red_mask);
    const Channel green(visual.green_mask);
    const Channel blue(visual.blue_mask);
    for (int y = 0; y < image->height; ++y) {
        unsigned char* row = out + std::ptrdiff_t{y} * stride;
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            row[x * 4 + 0] = red(pixel);
            row[x * 4 + 1] = green(pixel);
            row[x * 4 + 2] = blue(pixel);
            row[x * 4 + 3] = 255;
        }
    }
}

}  // namespace

// The caller's buffer must hold width * height * 4 bytes. It is untouched when a check before the
// clearing fails, but already zeroed when reading the image fails.
bool glx::ReadWindowPixels(HWND window, int width, int height, unsigned char* rgba) {
    ::Display* display = x11::Connection();
    if (!display || !window || width <= 0 || height <= 0 || !rgba) return false;
    const WindowSurface* surface = FindSurface(window);
    // The surface covers its window and carries the OpenGL image, so it is read in the window's
    // place where there is one.
    const ::Window target = surface ? surface->surface : window;

    x11::ErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, target, &attributes) || trap.Error()) return false;
    // XGetImage fails with BadMatch for a rectangle that reaches outside the window or for a
    // window that is not viewable, so both cases are turned away first.
    if (attributes.width < width || attributes.height < height) return false;
    if (attributes.map_state != IsViewable) return false;

    // Only what lies on the screen can be read; the rest reads 0.
    int rootX = 0;
    int rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, target, attributes.root, 0, 0, &rootX, &rootY, &child);
    const int screenWidth = WidthOfScreen(attributes.screen);
    const int screenHeight = HeightOfScreen(attributes.screen);
    // The part on the screen, in window coordinates. A window 400 wide at rootX -100 on a screen
    // 1920 wide gives x0 = 100 and x1 = min(400, 2020) = 400: columns 100 to 399 are read, 0 to 99
    // stay 0.
    const int x0 = std::max(0, -rootX);
    const int y0 = std::max(0, -rootY);
    const int x1 = std::min(width, screenWidth - rootX);
    const int y1 = std::min(height, screenHeight - rootY);
    std::memset(rgba, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // A window wholly off the screen counts as read, with an image of zeros. Returning here also
    // keeps a negative extent from being cast to unsigned below.
    if (x1 <= x0 || y1 <= y0) return true;

    XImage* image = XGetImage(display, target, x0, y0, static_cast<unsigned>(x1 - x0),
                              static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (!image || trap.Sync()) {
        if (image) XDestroyImage(image);
        return false;
    }
    const int stride = width * 4;
    // The image holds only the clipped part, while the stride is that of the caller's full row, so
    // each row lands at its own place in the buffer.
    unsigned char* out = rgba + std::ptrdiff_t{y0} * stride + std::ptrdiff_t{x0} * 4;
    const int visualClass = attributes.visual->c_class;
    if (visualClass == TrueColor || visualClass == DirectColor)
        ConvertThroughMasks(*attributes.visual, image, out, stride);
    else
        ConvertThroughColormap(display, attributes.colormap, image, out, stride);
    XDestroyImage(image);
    return true;
}

}  // namespace platform
