// A context to ask a panel for, set on it before it is shown. The version,
// profile and flags are always set; each other field left unset leaves the
// panel's property as it is.
#pragma once

#include <cstdint>
#include <optional>

#include "renderport/RenderPort.h"

namespace rptest {

struct ContextRequest {
    int major = 0, minor = 0;
    TRenderPort::TGLProfile profile = TRenderPort::glp_Compatibility;
    TRenderPort::TGLContextFlagSet flags;
    std::optional<int> samples;
    std::optional<int> depth, stencil, alpha;
    std::optional<bool> srgb;
};

inline void Apply(TRenderPort& panel, const ContextRequest& r) {
    panel.SetGLVersionMajor(r.major);
    panel.SetGLVersionMinor(r.minor);
    panel.SetGLProfile(r.profile);
    panel.SetGLContextFlags(r.flags);
    if (r.samples) panel.SetSamples(*r.samples);
    if (r.depth) panel.SetPFDNumDepthBits(static_cast<std::uint8_t>(*r.depth));
    if (r.stencil) panel.SetPFDNumStencilBits(static_cast<std::uint8_t>(*r.stencil));
    if (r.alpha) panel.SetPFDNumAlphaBits(static_cast<std::uint8_t>(*r.alpha));
    if (r.srgb) panel.SetSRGBCapable(*r.srgb);
}

}  // namespace rptest
