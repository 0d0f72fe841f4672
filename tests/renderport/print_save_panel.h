// A panel for the printing and saving tests: every paint clears it to known
// colours, blue with a red top-left quarter and a green bottom-right quarter.
#pragma once

#include <GL/gl.h>

#include "panel_test_util.h"

namespace printsave {

enum : std::uint32_t { kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF };

// 0x00RRGGBB of the pixel at (x, y), y from the top, of a panel `width` x
// `height` device pixels large.
inline std::uint32_t ExpectedColour(int x, int y, int width, int height) {
    const bool left = x < width / 2;
    const bool top = y < height / 2;
    if (left && top) return kRed;
    if (!left && !top) return kGreen;
    return kBlue;
}

inline void PaintQuarters(TRenderPort& panel) {
    panel.OnPaint = [&panel](cls::TObject*) {
        const int width = panel.DeviceWidth();  // OpenGL counts device pixels
        const int height = panel.DeviceHeight();
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 1, 0);  // alpha 0: the picture is still opaque blue
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, height - height / 2, width / 2, height / 2);  // GL's y runs up
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(width / 2, 0, width - width / 2, height - height / 2);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };
}

// A shown 278 x 242 panel painting the quarters.
class QuartersHost : public rptest::PanelHost {
public:
    explicit QuartersHost(int width = rptest::kPanelWidth, int height = rptest::kPanelHeight)
        : rptest::PanelHost(width, height) {
        PaintQuarters(panel());
    }
};

}  // namespace printsave
