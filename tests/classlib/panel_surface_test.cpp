// A custom panel whose window has a drawing surface of a pixel format: the
// surface follows the panel's size, and its exposes repaint the panel.
#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "format_request.h"
#include "platform/platform.h"
#include "recording_panel.h"

using namespace cls;
using namespace winapi;

namespace {

// Sets a pixel format on its window when the window is made, as an OpenGL
// panel does, and gives the device context back when it goes.
class SurfacePanel : public RecordingPanel {
public:
    using RecordingPanel::RecordingPanel;
    ~SurfacePanel() override { DestroyWindowHandle(); }
    bool formatSet = false;

protected:
    void Dispatch(void* Message) override {
        auto* message = static_cast<TMessage*>(Message);
        if (message->Msg == WM_CREATE) {
            dc_ = GetDC(Handle());
            const PIXELFORMATDESCRIPTOR request = testsupport::Request(
                PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, 24, 16);
            const int format = ChoosePixelFormat(dc_, &request);
            formatSet = format != 0 && SetPixelFormat(dc_, format, &request) == 1;
        } else if (message->Msg == WM_DESTROY && dc_ != nullptr) {
            ReleaseDC(Handle(), dc_);
            dc_ = nullptr;
        }
        RecordingPanel::Dispatch(Message);
    }

private:
    HDC dc_ = nullptr;
};

class PanelSurface : public ::testing::Test {
protected:
    void SetUp() override {
        host.setGeometry(100, 100, 300, 200);
        panel = new SurfacePanel(&host, log);
        panel->setGeometry(20, 20, 100, 80);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->windowHandle()));
        Settle();
        ASSERT_TRUE(panel->formatSet);
        log->clear();
    }

    std::shared_ptr<PanelLog> log = std::make_shared<PanelLog>();
    QWidget host;
    SurfacePanel* panel = nullptr;
};

TEST_F(PanelSurface, FollowsThePanelsSize) {
    std::vector<unsigned char> pixels(180 * 120 * 4);
    EXPECT_FALSE(platform::ReadWindowPixels(panel->Handle(), 180, 120, pixels.data()));
    panel->resize(180, 120);
    EXPECT_EQ(Names(*log), std::vector<std::string>{"Resize 180x120"});
    EXPECT_TRUE(platform::ReadWindowPixels(panel->Handle(), 180, 120, pixels.data()));
}

TEST_F(PanelSurface, InvalidatingTheWindowRepaintsThePanel) {
    ASSERT_TRUE(InvalidateRect(panel->Handle(), nullptr, 1));
    EXPECT_EQ(Count(*log, "Paint"), 0);  // the expose comes through the event loop
    EXPECT_TRUE(WaitForPaint(*log));
    EXPECT_EQ(Count(*log, "WM_ERASEBKGND"), 0);
}

TEST_F(PanelSurface, UncoveringThePanelRepaintsIt) {
    QWidget cover;
    cover.setWindowFlags(Qt::FramelessWindowHint);
    cover.setGeometry(host.geometry().topLeft().x() + 10, host.geometry().topLeft().y() + 10, 150,
                      120);
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    Settle();
    log->clear();

    cover.hide();
    EXPECT_TRUE(WaitForPaint(*log));
}

}  // namespace
