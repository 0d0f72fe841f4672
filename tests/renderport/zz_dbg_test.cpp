/*
 * Shows a panel and prints the mean time in microseconds that each step of a frame takes. The
 * first loop makes the context current and releases it in every one of its 300 rounds; the second
 * keeps it current throughout, so the two printed results show what the switching costs. Only the
 * showing of the panel is asserted; the figures are there to be read.
 */
#include <gtest/gtest.h>
#include <chrono>
#include "panel_test_util.h"
using C = std::chrono::steady_clock;
static double us(C::duration d){ return std::chrono::duration<double,std::micro>(d).count(); }
TEST(Dbg, Timing) {
    rptest::PanelHost host;
    TRenderPort& panel = host.panel();
    panel.OnPaint = [&](TObject*) { glClearColor(1,0,1,1); glClear(GL_COLOR_BUFFER_BIT); };
    ASSERT_TRUE(host.Show());
    HDC dc = panel.WindowDC(); HGLRC rc = panel.RenderContext();
    const int N = 300;
    C::duration mk{}, clr{}, sw{}, rel{}, rt{}, rep{};
    for (int i = 0; i < N; ++i) {
        auto t0 = C::now(); wglMakeCurrent(dc, rc);
        // OpenGL may merely queue the clear, so part of its cost can show up in a later step.
        auto t1 = C::now(); glClear(GL_COLOR_BUFFER_BIT);
        auto t2 = C::now(); ::SwapBuffers(dc);
        auto t3 = C::now(); wglMakeCurrent(nullptr, nullptr);
        auto t4 = C::now(); unsigned char px[4]; platform::ReadWindowPixels(panel.Handle(), 1, 1, px);
        auto t5 = C::now(); panel.Repaint();
        auto t6 = C::now();
        mk += t1-t0; clr += t2-t1; sw += t3-t2; rel += t4-t3; rt += t5-t4; rep += t6-t5;
    }
    printf("make %.1f clear %.1f swap %.1f release %.1f roundtrip %.1f repaint %.1f\n", us(mk)/N, us(clr)/N, us(sw)/N, us(rel)/N, us(rt)/N, us(rep)/N);
    // keep current
    wglMakeCurrent(dc, rc);
    C::duration a{};
    for (int i = 0; i < N; ++i) { auto t0=C::now(); glClear(GL_COLOR_BUFFER_BIT); ::SwapBuffers(dc); unsigned char px[4]; platform::ReadWindowPixels(panel.Handle(), 1, 1, px); a += C::now()-t0; }
    wglMakeCurrent(nullptr, nullptr);
    printf("kept current: clear+swap+rt %.1f\n", us(a)/N);
}
