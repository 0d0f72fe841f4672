// What the sanitized run's leak check sees of Mesa's software driver when a
// context is bound to a window of a 4-sample format with depth and stencil
// buffers and then destroyed: the bare GLX calls, no panel and no Qt. Binding
// the new window makes the driver copy each of its single-sample buffers into
// a new multisample one; the copy of the depth and stencil buffer has nothing
// to do, and on the way the driver keeps a reference to its 1 MiB vertex
// upload buffer that nothing releases (see tests/sanitizers/lsan.supp). Given
// "swap", the buffers are swapped before the context goes; the driver's next
// copy then takes that reference back.
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool swap = argc > 1 && std::strcmp(argv[1], "swap") == 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("glx_multisample_depth_probe: no X display\n", stderr);
        return 2;
    }
    const int attributes[] = {GLX_DRAWABLE_TYPE,
                              GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_DOUBLEBUFFER,
                              True,
                              GLX_DEPTH_SIZE,
                              24,
                              GLX_STENCIL_SIZE,
                              8,
                              GLX_SAMPLE_BUFFERS,
                              1,
                              GLX_SAMPLES,
                              4,
                              None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (configs == nullptr || count == 0) {
        std::fputs("glx_multisample_depth_probe: no 4-sample format with depth and stencil\n",
                   stderr);
        return 2;
    }
    const GLXFBConfig config = configs[0];
    XFree(configs);
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes windowAttributes{};
    windowAttributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    const Window window = XCreateWindow(display, root, 0, 0, 64, 64, 0, visual->depth, InputOutput,
                                        visual->visual, CWColormap, &windowAttributes);
    const GLXWindow glxWindow = glXCreateWindow(display, config, window, nullptr);
    const GLXContext context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    const bool bound =
        context != nullptr && glXMakeContextCurrent(display, glxWindow, glxWindow, context);
    if (bound && swap) glXSwapBuffers(display, glxWindow);
    glXMakeContextCurrent(display, None, None, nullptr);
    if (context != nullptr) glXDestroyContext(display, context);
    glXDestroyWindow(display, glxWindow);
    XDestroyWindow(display, window);
    XFreeColormap(display, windowAttributes.colormap);
    XFree(visual);
    XCloseDisplay(display);
    if (!bound) {
        std::fputs("glx_multisample_depth_probe: the context was not bound\n", stderr);
        return 2;
    }
    return 0;
}
