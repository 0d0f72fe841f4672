// Rendering state the scene window sets in two places: at set-up from the
// controls, and later from the controls' handlers. One definition serves both.
#pragma once

#include <GL/gl.h>

namespace scene_state {

// Scale of one scale-bar step.
constexpr float kScalePerStep = 0.02f;

inline float ScaleAt(int Position) { return static_cast<float>(Position) * kScalePerStep; }

inline void SetCapability(GLenum Capability, bool Enabled) {
    if (Enabled)
        glEnable(Capability);
    else
        glDisable(Capability);
}

// Line antialiasing on or off; lines are `AntialiasedWidth` wide when it is
// on, 1 pixel when it is off.
inline void SetLineAntialiasing(bool Antialiased, GLfloat AntialiasedWidth) {
    SetCapability(GL_LINE_SMOOTH, Antialiased);
    SetCapability(GL_BLEND, Antialiased);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glLineWidth(Antialiased ? AntialiasedWidth : 1.0f);
}

}  // namespace scene_state
