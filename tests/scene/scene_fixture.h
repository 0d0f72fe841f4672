// Helpers of the scene window tests: an MDI frame on the test display, scene
// windows in it, message boxes and colour dialogs answered without blocking,
// and the panel's pixels as the X server shows them.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MDI_Child.h"
#include "classlib/ColorDialog.h"
#include "classlib/Dialogs.h"
#include "form_test_support.h"
#include "platform/platform.h"
#include "renderport_test_peer.h"

namespace scenetest {

// RGBA pixels, rows top first, in device pixels; looked up in the panel's
// logical pixels (each at the centre of its device pixels), so that the same
// places are checked at any device pixel ratio.
struct Image {
    int width = 0;  // logical
    int height = 0;
    std::vector<unsigned char> rgba;
    int deviceWidth = 0;
    int deviceHeight = 0;
    double scale = 1.0;

    bool Empty() const { return rgba.empty(); }
    // An empty image (no frame was drawn; Shown reports it) reads as black.
    const unsigned char* At(int x, int y) const {
        static constexpr unsigned char kNothing[4] = {0, 0, 0, 0};
        if (Empty()) return kNothing;
        const int dx = std::min(static_cast<int>((x + 0.5) * scale), deviceWidth - 1);
        const int dy = std::min(static_cast<int>((y + 0.5) * scale), deviceHeight - 1);
        return &rgba[(static_cast<std::size_t>(dy) * deviceWidth + dx) * 4];
    }
    bool IsBackground(int x, int y, int r = 0, int g = 0, int b = 0) const {
        const unsigned char* p = At(x, y);
        return p[0] == r && p[1] == g && p[2] == b;
    }
    // Pixels within the rectangle for which `match` holds.
    int Count(int x0, int y0, int x1, int y1,
              const std::function<bool(const unsigned char*)>& match) const {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
                n += match(At(x, y)) ? 1 : 0;
        return n;
    }
};

inline bool IsBlack(const unsigned char* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }
inline bool IsNotBlack(const unsigned char* p) { return !IsBlack(p); }
// The object colour aqua, allowing for antialiased edges.
inline bool IsAqua(const unsigned char* p) { return p[0] < 40 && p[1] > 200 && p[2] > 200; }
// Lit with the default material under a grey light: about as much red as green and blue.
inline bool IsLitGrey(const unsigned char* p) {
    return p[0] > 60 && std::abs(p[0] - p[1]) < 12 && std::abs(p[1] - p[2]) < 12;
}

using testsupport::MessageLog;
using testsupport::RunDeferredDeletes;
using testsupport::WaitFor;

// Answers the colour dialogs while it lives; records the colour each opened with.
class ColourAnswers {
public:
    ColourAnswers() {
        previous_ =
            cls::TColorDialog::SetAnswer([this](cls::TColor initial) -> std::optional<cls::TColor> {
                opened.push_back(initial);
                return next;
            });
    }
    ~ColourAnswers() { cls::TColorDialog::SetAnswer(previous_); }
    ColourAnswers(const ColourAnswers&) = delete;
    ColourAnswers& operator=(const ColourAnswers&) = delete;

    std::optional<cls::TColor> next;  // nothing: the user cancels
    std::vector<cls::TColor> opened;

private:
    cls::TColorDialog::TAnswer previous_;
};

// Counts the frames a panel draws, through its own paint callback.
class FrameCounter {
public:
    explicit FrameCounter(TChild& window) : panel_(window.RenderPort1) {
        original_ = panel_->OnPaint;
        panel_->OnPaint = [this](cls::TObject* sender) {
            ++frames;
            original_(sender);
        };
    }
    ~FrameCounter() {
        if (panel_) panel_->OnPaint = original_;
    }
    FrameCounter(const FrameCounter&) = delete;
    FrameCounter& operator=(const FrameCounter&) = delete;

    int frames = 0;

private:
    QPointer<TRenderPort> panel_;
    cls::TNotifyEvent original_;
};

// An MDI frame on the test display that scene windows go into. Each test
// starts in a working folder of its own, empty unless it puts files there.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(workFolder_.Enter());
        frame_ = new QMainWindow;
        client_ = new QMdiArea;
        frame_->setCentralWidget(client_);
        frame_->setGeometry(40, 40, 1000, 720);
        frame_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
    }

    void TearDown() override {
        delete frame_.data();
        RunDeferredDeletes();
        workFolder_.Leave();
    }

    // A new scene window, shown, with its context made and its first frame drawn.
    // The first frame comes once the window system has shown the panel's
    // window: until then Qt drops the panel's repaints, so a test's Repaint
    // would draw nothing.
    TChild* NewWindow() {
        auto* window = new TChild(frame_);
        FrameCounter counter(*window);
        const bool ready = WaitFor([&] {
            return TRenderPortTestPeer::RenderContext(*window->RenderPort1) != nullptr &&
                   counter.frames > 0;
        });
        EXPECT_TRUE(ready) << "the scene window's panel got no rendering context or drew no frame";
        return window;
    }

    // A new scene window whose animation is stopped, so frames stay the same.
    TChild* NewStillWindow() {
        TChild* window = NewWindow();
        window->Animate->SetChecked(false);
        return window;
    }

    // The working folder the test program was started in.
    QString previousDirectory() const { return workFolder_.previous(); }
    // Path of a file in the test's working folder.
    QString WorkFile(const QString& name) const { return workFolder_.filePath(name); }

    // Repaints the panel and reads back the frame it drew: the back buffer,
    // read inside the paint just before the panel swaps it onto the screen
    // (other windows on the test display cannot cover it there).
    static Image Shown(TChild& window) {
        TRenderPort& panel = *window.RenderPort1;
        Image image{panel.Width(),       panel.Height(),       {},
                    panel.DeviceWidth(), panel.DeviceHeight(), panel.DevicePixelRatio()};
        const cls::TNotifyEvent paint = panel.OnPaint;
        panel.OnPaint = [&](cls::TObject* sender) {
            paint(sender);
            const int w = image.deviceWidth;
            const int h = image.deviceHeight;
            if (w <= 0 || h <= 0) return;
            std::vector<unsigned char> bottomUp(static_cast<std::size_t>(w) * h * 4);
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
            image.rgba.resize(bottomUp.size());
            const std::size_t row = static_cast<std::size_t>(w) * 4;
            for (int y = 0; y < h; ++y)
                std::copy_n(&bottomUp[(h - 1 - y) * row], row, &image.rgba[y * row]);
        };
        panel.Repaint();
        panel.OnPaint = paint;
        EXPECT_FALSE(image.Empty()) << "the repaint drew no frame";
        return image;
    }

    // Runs `query` with the window's context current.
    template <typename Query>
    static auto WithContext(TChild& window, Query query) {
        window.RenderPort1->MakeRenderPortCurrent();
        auto result = query();
        window.RenderPort1->MakeRenderPortNotCurrent();
        return result;
    }

    static GLint GetInteger(TChild& window, GLenum name) {
        return WithContext(window, [name] {
            GLint value[4] = {0, 0, 0, 0};
            glGetIntegerv(name, value);
            return value[0];
        });
    }
    static GLfloat GetFloat(TChild& window, GLenum name) {
        return WithContext(window, [name] {
            GLfloat value[4] = {0, 0, 0, 0};
            glGetFloatv(name, value);
            return value[0];
        });
    }
    static bool IsEnabled(TChild& window, GLenum capability) {
        return WithContext(window, [capability] { return glIsEnabled(capability) == GL_TRUE; });
    }

    QPointer<QMainWindow> frame_;
    QMdiArea* client_ = nullptr;
    testsupport::WorkingFolder workFolder_;
};

}  // namespace scenetest
