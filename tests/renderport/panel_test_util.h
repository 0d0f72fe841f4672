// Helpers of the panel tests: a shown panel in a window of its own, the
// message boxes collected instead of shown, pixels read back.
#pragma once

#include <GL/gl.h>

#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/Dialogs.h"
#include "platform/platform.h"
#include "renderport/RenderPort.h"

namespace rptest {

// Collects every message box shown while it lives.
class MessageLog {
public:
    MessageLog() {
        previous_ = cls::SetMessageSink(
            [this](cls::TMessageKind, const cls::AnsiString& text) { texts.push_back(text); });
    }
    ~MessageLog() { cls::SetMessageSink(previous_); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    std::vector<std::string> texts;

private:
    cls::TMessageSink previous_;
};

inline constexpr int kPanelWidth = 278;
inline constexpr int kPanelHeight = 242;

// A panel that lets tests send it window messages.
class MessagePanel : public TRenderPort {
public:
    using TRenderPort::TRenderPort;
    winapi::LRESULT Send(winapi::UINT Msg, winapi::WPARAM WParam = 0, winapi::LRESULT Preset = 0) {
        cls::TMessage message{Msg, WParam, 0, Preset};
        Dispatch(&message);
        return message.Result;
    }
};

// A top-level window whose only child is a panel filling it. Configure the
// panel before Show: its window, pixel format and context are made then.
class PanelHost {
public:
    explicit PanelHost(int width = kPanelWidth, int height = kPanelHeight)
        : window_(std::make_unique<QWidget>()) {
        window_->resize(width, height);
        panel_ = new MessagePanel(window_.get());
        panel_->setGeometry(0, 0, width, height);
    }
    MessagePanel& panel() { return *panel_; }
    QWidget& window() { return *window_; }

    // Shows the window and waits until the server has shown it.
    bool Show() {
        window_->show();
        const bool exposed = QTest::qWaitForWindowExposed(window_.get());
        QCoreApplication::processEvents();
        return exposed;
    }
    // Destroys the window and the panel with it.
    void Destroy() {
        window_.reset();
        panel_ = nullptr;
    }

private:
    std::unique_ptr<QWidget> window_;
    MessagePanel* panel_ = nullptr;
};

// Whether any OpenGL context is current on this thread (the dispatch layer
// answers no string without one).
inline bool AnyContextCurrent() { return glGetString(GL_VERSION) != nullptr; }

// RGBA pixels, rows top first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char* At(int x, int y) const { return &rgba[(y * width + x) * 4]; }
    bool Is(int x, int y, int r, int g, int b) const {
        const unsigned char* p = At(x, y);
        return p[0] == r && p[1] == g && p[2] == b;
    }
    int CountNot(int r, int g, int b) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += Is(x, y, r, g, b) ? 0 : 1;
        return n;
    }
};

// What the X server shows of the panel, in device pixels.
inline Image ShownPixels(TRenderPort& panel) {
    QCoreApplication::processEvents();
    Image image{panel.DeviceWidth(), panel.DeviceHeight(), {}};
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    if (!platform::ReadWindowPixels(panel.Handle(), image.width, image.height, image.rgba.data()))
        image.rgba.clear();
    return image;
}

// The current context's back buffer, rows top first.
inline Image BackBufferPixels(int width, int height) {
    Image image{width, height, {}};
    std::vector<unsigned char> bottomUp(static_cast<std::size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<std::size_t>(height - 1 - y) * width * 4], width * 4,
                    &image.rgba[static_cast<std::size_t>(y) * width * 4]);
    return image;
}

}  // namespace rptest
