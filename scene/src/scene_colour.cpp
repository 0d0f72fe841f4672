// The one way the scene window turns a colour into OpenGL components.
#include "MDI_Child.h"

void ColorToRGBA(TColor Color, float RGBA[4]) {
    const std::int32_t rgb = ColorToRGB(Color);
    RGBA[0] = static_cast<float>(rgb & 0xFF) / 255.0f;
    RGBA[1] = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    RGBA[2] = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    RGBA[3] = 1.0f;
}
