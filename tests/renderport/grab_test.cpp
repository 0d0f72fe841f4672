// GrabRenderPortImage: the panel's picture as a QImage of its device pixels,
// equal pixel for pixel to what the X server shows of the panel.
#include <gtest/gtest.h>

#include <QImage>

#include "print_save_panel.h"

using printsave::ExpectedColour;

namespace {

class GrabPanel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.Show()); }
    rptest::MessageLog log;
    printsave::QuartersHost host;
    TRenderPort& panel() { return host.panel(); }
};

// With OnPaint the frame is read as it is painted; without one, the window as
// shown is read instead. Both give the window's pixels.
TEST_F(GrabPanel, GivesTheShownPictureInDevicePixels) {
    for (const bool painting : {true, false}) {
        SCOPED_TRACE(painting ? "painting" : "no OnPaint");
        if (!painting) panel().OnPaint = nullptr;
        const QImage image = panel().GrabRenderPortImage();
        EXPECT_FALSE(rptest::AnyContextCurrent());
        const int w = panel().DeviceWidth();
        const int h = panel().DeviceHeight();
        ASSERT_EQ(image.size(), QSize(w, h));
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_DOUBLE_EQ(image.devicePixelRatio(), panel().DevicePixelRatio());

        const rptest::Image shown = rptest::ShownPixels(panel());
        ASSERT_FALSE(shown.rgba.empty());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = shown.At(x, y);
                const QRgb expected = qRgb(p[0], p[1], p[2]);
                ASSERT_EQ(image.pixel(x, y), expected) << x << ", " << y;
                ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, ExpectedColour(x, y, w, h))
                    << x << ", " << y;
            }
    }
}

}  // namespace
