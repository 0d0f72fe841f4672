// The driver's debug messages (KHR_debug) of a panel's context, delivered to
// the panel's OnDebugMessage.
#pragma once

#include <cstdint>

class TRenderPort;

namespace renderport {

class DebugOutput {
public:
    // With the panel's context current: turns on synchronous debug output and
    // installs the message callback, which finds the panel by its key. False
    // when the context has no debug output (OpenGL below 4.3 without KHR_debug).
    static bool Install(TRenderPort& panel);
    // The panel is going: messages its contexts still raise are dropped.
    static void Forget(TRenderPort& panel);
    // What the callback does with a message for the panel of `key`: calls its
    // OnDebugMessage on the GUI thread. Never throws; an exception of the
    // handler is shown once the event loop runs again.
    static void Deliver(std::uint64_t key, unsigned source, unsigned type, unsigned id,
                        unsigned severity, int length, const char* message) noexcept;
};

}  // namespace renderport
