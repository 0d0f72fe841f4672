// What the churn tests count of the program's window-system and GL resources:
// the binding's live handles, contexts and surfaces, the display list blocks
// the panel made and has not freed, the X windows below a window, and the
// process's resident memory.
#pragma once

#include <cstddef>
#include <string>

namespace churn {

struct Resources {
    std::size_t handles = 0;     // platform::LiveHandleCount
    std::size_t contexts = 0;    // platform::LiveRenderContextCount
    std::size_t surfaces = 0;    // platform::LiveSurfaceCount
    std::size_t listBlocks = 0;  // glGenLists blocks alive (LiveListBlocks)
    int xWindows = 0;            // X windows below the frame, at any depth
};

// Display list blocks made by glGenLists that are still alive: neither
// deleted by glDeleteLists in the context they were made in, nor gone with
// that context (glXDestroyContext). The churn test program taps those three
// calls on their way to the GL library (churn_gl_tap.cpp).
std::size_t LiveListBlocks();

// X windows below `window` at any depth, asked of the server on the
// binding's connection (or on `display`, an Xlib Display*); -1 when the
// window is gone.
int XDescendants(unsigned long window);
int XDescendantsOn(void* display, unsigned long window);

Resources Count(unsigned long frameWindow);
std::string Describe(const Resources& r);

// Resident memory in bytes after returning freed heap pages to the system
// (malloc_trim): /proc/self/statm's resident pages times the page size.
std::size_t ResidentBytes();

}  // namespace churn
