// SwapInterval against the driver's own answer for the panel's surface, on
// every binding: GLX's swap-control extensions where the connection offers
// one (none: the driver cannot tell, -1), and 0 under EGL, whose swaps are
// copies that never wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "panel_test_util.h"
#include "platform/platform.h"
#include "platform/testing.h"

// Last: Xlib's macros would clash with the names above.
#include <GL/glx.h>

namespace {

using rptest::MessageLog;
using rptest::PanelHost;

bool OnEgl() { return platform::SelectedBinding() == platform::Binding::Egl; }

bool Offers(const char* all, std::string_view name) {
    for (std::string_view rest(all != nullptr ? all : ""); !rest.empty();) {
        const std::size_t end = rest.find(' ');
        if (rest.substr(0, end) == name) return true;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return false;
}

struct DriverAnswer {
    int interval = -1;  // -1: no report
    int maximum = -1;
};

// What GLX reports of the current drawable, asked directly.
DriverAnswer AskGlx() {
    DriverAnswer answer;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0) return answer;
    const char* all = glXQueryExtensionsString(display, DefaultScreen(display));
    if (Offers(all, "GLX_EXT_swap_control")) {
        unsigned int value = 0, maximum = 0;
        glXQueryDrawable(display, drawable, GLX_SWAP_INTERVAL_EXT, &value);
        glXQueryDrawable(display, drawable, GLX_MAX_SWAP_INTERVAL_EXT, &maximum);
        answer.interval = static_cast<int>(value);
        answer.maximum = static_cast<int>(maximum);
    } else if (Offers(all, "GLX_MESA_swap_control")) {
        auto get = reinterpret_cast<PFNGLXGETSWAPINTERVALMESAPROC>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXGetSwapIntervalMESA")));
        if (get != nullptr) answer.interval = get();
    }
    return answer;
}

// The intervals the panel asks the binding for, passed on as they are.
class IntervalRequests : public platform::Decorator {
public:
    IntervalRequests() { platform::InstallDecorator(this); }
    ~IntervalRequests() override { platform::InstallDecorator(Next().below()); }
    IntervalRequests(const IntervalRequests&) = delete;
    IntervalRequests& operator=(const IntervalRequests&) = delete;
    winapi::BOOL wglSwapIntervalEXT(int interval) override {
        asked.push_back(interval);
        return Decorator::wglSwapIntervalEXT(interval);
    }
    std::vector<int> asked;
};

TEST(SwapInterval, TheGrantedIntervalIsWhatTheDriverReportsForEachRequest) {
    for (int asked : {-1, 0, 1, 3}) {
        SCOPED_TRACE(asked);
        IntervalRequests requests;
        MessageLog log;
        PanelHost host;
        TRenderPort& panel = host.panel();
        panel.SetSwapInterval(asked);
        bool painted = false;
        DriverAnswer seen;
        panel.OnPaint = [&](cls::TObject*) {
            painted = true;
            if (!OnEgl()) seen = AskGlx();
            glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        };
        ASSERT_TRUE(host.Show());
        // An interval the binding cannot set is no failure.
        EXPECT_TRUE(log.texts.empty()) << (log.texts.empty() ? "" : log.texts.front());
        ASSERT_TRUE(painted);
        EXPECT_EQ(rptest::ShownPixels(panel).CountNot(0, 255, 0), 0);

        // Set once for the context, however often it is made current.
        panel.Repaint();
        EXPECT_EQ(requests.asked, asked >= 0 ? std::vector<int>{asked} : std::vector<int>{});
        const int granted = panel.GrantedFormat().SwapInterval;
        if (OnEgl()) {
            EXPECT_EQ(granted, 0);
            continue;
        }
        EXPECT_EQ(granted, seen.interval);
        if (asked >= 0 && seen.interval >= 0) {
            EXPECT_EQ(seen.interval, seen.maximum > 0 ? std::min(asked, seen.maximum) : asked);
        }
    }
}

}  // namespace

namespace {

// The binding's calls refuse what they cannot do with the documented codes.
TEST(SwapInterval, TheBindingsCallsRefuseBadRequestsWithTheirCodes) {
    MessageLog log;
    PanelHost host;
    ASSERT_TRUE(host.Show());
    winapi::SetLastError(0);
    EXPECT_EQ(winapi::wglSwapIntervalEXT(0), 0);
    EXPECT_EQ(winapi::GetLastError(), winapi::ERROR_DC_NOT_FOUND);
    EXPECT_EQ(winapi::wglGetSwapIntervalEXT(), -1);
    EXPECT_EQ(winapi::GetLastError(), winapi::ERROR_DC_NOT_FOUND);

    host.panel().MakeRenderPortCurrent();
    EXPECT_EQ(winapi::wglSwapIntervalEXT(-2), 0);
    EXPECT_EQ(winapi::GetLastError(), winapi::ERROR_INVALID_DATA);
    EXPECT_EQ(winapi::wglGetProcAddress(""), nullptr);
    EXPECT_EQ(winapi::GetLastError(), winapi::ERROR_PROC_NOT_FOUND);
    EXPECT_NE(winapi::wglGetProcAddress("glDebugMessageCallback"), nullptr);
    host.panel().MakeRenderPortNotCurrent();
    EXPECT_TRUE(log.texts.empty());
}

}  // namespace
