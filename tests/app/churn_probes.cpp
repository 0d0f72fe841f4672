// The counters of churn_probes.h, and the tap on the GL calls that make and
// free display list blocks and contexts: each passes the call on unchanged to
// the GL library (looked up behind this program) and notes what it did.
// Defined in the test program, these calls are the ones the panel and the
// binding, linked into it, make.
#include "churn_probes.h"

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <GL/glx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/platform.h"
#include "platform/testing.h"

namespace {

std::mutex& TapLock() {
    static std::mutex lock;
    return lock;
}
// First name of each live block, by the context it was made in.
std::map<std::pair<GLXContext, GLuint>, GLsizei>& Blocks() {
    static auto* blocks = new std::map<std::pair<GLXContext, GLuint>, GLsizei>;
    return *blocks;
}

template <typename F>
F Next(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (f == nullptr) {
        std::fprintf(stderr, "churn tap: no %s behind the test program\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}

}  // namespace

extern "C" {

GLuint glGenLists(GLsizei range) {
    static auto next = Next<GLuint (*)(GLsizei)>("glGenLists");
    const GLuint first = next(range);
    if (first != 0) {
        std::lock_guard<std::mutex> hold(TapLock());
        Blocks()[{glXGetCurrentContext(), first}] = range;
    }
    return first;
}

void glDeleteLists(GLuint list, GLsizei range) {
    static auto next = Next<void (*)(GLuint, GLsizei)>("glDeleteLists");
    next(list, range);
    std::lock_guard<std::mutex> hold(TapLock());
    // Deleting frees the names in the current context only.
    auto found = Blocks().find({glXGetCurrentContext(), list});
    if (found != Blocks().end() && found->second <= range) Blocks().erase(found);
}

void glXDestroyContext(Display* display, GLXContext context) {
    static auto next = Next<void (*)(Display*, GLXContext)>("glXDestroyContext");
    next(display, context);
    std::lock_guard<std::mutex> hold(TapLock());
    auto& blocks = Blocks();
    for (auto it = blocks.begin(); it != blocks.end();)
        it = it->first.first == context ? blocks.erase(it) : std::next(it);
}

}  // extern "C"

namespace churn {

std::size_t LiveListBlocks() {
    std::lock_guard<std::mutex> hold(TapLock());
    return Blocks().size();
}

int XDescendants(unsigned long window) { return XDescendantsOn(platform::Display(), window); }

int XDescendantsOn(void* connection, unsigned long window) {
    auto* display = static_cast<Display*>(connection);
    if (display == nullptr || window == 0) return -1;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return -1;
    int total = 0;
    for (unsigned int i = 0; i < count; ++i)
        total += 1 + std::max(XDescendantsOn(display, children[i]), 0);
    if (children != nullptr) XFree(children);
    return total;
}

Resources Count(unsigned long frameWindow) {
    Resources r;
    r.handles = platform::LiveHandleCount();
    r.contexts = platform::LiveRenderContextCount();
    r.surfaces = platform::LiveSurfaceCount();
    r.listBlocks = LiveListBlocks();
    r.xWindows = XDescendants(frameWindow);
    return r;
}

std::string Describe(const Resources& r) {
    return std::to_string(r.handles) + " handles, " + std::to_string(r.contexts) + " contexts, " +
           std::to_string(r.surfaces) + " surfaces, " + std::to_string(r.listBlocks) +
           " list blocks, " + std::to_string(r.xWindows) + " X windows below the frame";
}

std::size_t ResidentBytes() {
    malloc_trim(0);
    unsigned long size = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    return read == 2 ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace churn
