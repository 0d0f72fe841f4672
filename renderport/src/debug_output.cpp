// The driver's debug messages of a panel's context. The message callback is
// installed with synchronous output, so the driver calls it inside the OpenGL
// call that caused the message, on the calling thread. The callback's user
// pointer is a key, not the panel: a message of a context whose panel is gone
// finds no panel and is dropped, and nothing of the panel is touched from a
// thread other than the GUI thread.
#define GL_GLEXT_PROTOTYPES
#include "debug_output.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <unordered_map>

#include "callback_scope.h"
#include "classlib/Handlers.h"
#include "extension_string.h"
#include "renderport/RenderPort.h"

namespace renderport {
namespace {

struct Registry {
    std::mutex lock;
    std::unordered_map<std::uint64_t, TRenderPort*> panels;
    std::uint64_t lastKey = 0;
};

Registry& Panels() {
    static auto* registry = new Registry;  // outlives every panel
    return *registry;
}

TRenderPort* PanelOf(std::uint64_t key) {
    Registry& registry = Panels();
    const std::lock_guard<std::mutex> hold(registry.lock);
    const auto found = registry.panels.find(key);
    return found == registry.panels.end() ? nullptr : found->second;
}

bool OnGuiThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

// Whether the current context has debug output: OpenGL 4.3 or OpenGL ES 3.2,
// or the extension. The version is read from the version string, which every
// context has, so that no query raises an error in the owner's context.
bool HasDebugOutput() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr) return false;
    const bool es = std::strncmp(version, "OpenGL ES ", 10) == 0;
    int major = 0, minor = 0;
    if (std::sscanf(es ? version + 10 : version, "%d.%d", &major, &minor) != 2) return false;
    if (major * 10 + minor >= (es ? 32 : 43)) return true;
    if (major < 3) {
        const auto* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return ExtensionStringHasToken(all, "GL_KHR_debug");
    }
    // A core context has no single extension string.
    auto extension =
        reinterpret_cast<PFNGLGETSTRINGIPROC>(winapi::wglGetProcAddress("glGetStringi"));
    if (extension == nullptr) return false;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const char*>(extension(GL_EXTENSIONS, GLuint(i)));
        if (name != nullptr && std::strcmp(name, "GL_KHR_debug") == 0) return true;
    }
    return false;
}

void GLAPIENTRY Arrived(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                        const GLchar* message, const void* user) noexcept {
    DebugOutput::Deliver(reinterpret_cast<std::uintptr_t>(user), source, type, id, severity, length,
                         message);
}

}  // namespace

bool DebugOutput::Install(TRenderPort& panel) {
    if (!HasDebugOutput()) return false;
    auto setCallback = reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKPROC>(
        winapi::wglGetProcAddress("glDebugMessageCallback"));
    if (setCallback == nullptr) return false;
    if (panel.FDebugKey == 0) {
        Registry& registry = Panels();
        const std::lock_guard<std::mutex> hold(registry.lock);
        panel.FDebugKey = ++registry.lastKey;
        registry.panels[panel.FDebugKey] = &panel;
    }
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the user pointer carries the key; never read.
    const auto* key = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(panel.FDebugKey));
    setCallback(&Arrived, key);
    return true;
}

void DebugOutput::Forget(TRenderPort& panel) {
    if (panel.FDebugKey == 0) return;
    Registry& registry = Panels();
    const std::lock_guard<std::mutex> hold(registry.lock);
    registry.panels.erase(panel.FDebugKey);
    panel.FDebugKey = 0;
}

void DebugOutput::Deliver(std::uint64_t key, unsigned source, unsigned type, unsigned id,
                          unsigned severity, int length, const char* message) noexcept {
    // The panel belongs to the GUI thread; a context used elsewhere reports nothing.
    if (!OnGuiThread()) return;
    TRenderPort* panel = PanelOf(key);
    if (panel == nullptr || panel->FDeletePending || !panel->OnDebugMessage) return;
    try {
        std::string text;
        if (message != nullptr)
            text = length >= 0 ? std::string(message, strnlen(message, std::size_t(length)))
                               : std::string(message);
        // A panel deleted by its handler goes once the handler has returned.
        const CallbackScope scope(*panel);
        panel->OnDebugMessage(panel, source, type, id, severity, text);
    } catch (...) {
        // Nothing may unwind through the driver, and the error box's event
        // loop must not run inside an OpenGL call: it is shown afterwards.
        try {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [error = std::current_exception()] {
                    try {
                        std::rethrow_exception(error);
                    } catch (...) {
                        cls::ShowHandlerException();
                    }
                },
                Qt::QueuedConnection);
        } catch (...) {  // no memory left to queue it: the message is lost
        }
    }
}

}  // namespace renderport
