// A custom panel that records the messages and hooks it receives, for the
// panel's tests. The log lives outside the panel so that what happens during
// its destruction can still be read.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include "classlib/ExtCtrls.h"
#include "x_window_probe.h"

struct PanelEvent {
    std::string what;           // "CreateParams", "WM_CREATE", "Paint", "Resize 100x80", ...
    winapi::HWND window = 0;    // the panel's X window at that moment
    bool windowExists = false;  // whether the X server still has it then
};

using PanelLog = std::vector<PanelEvent>;

inline std::vector<std::string> Names(const PanelLog& log) {
    std::vector<std::string> names;
    for (const PanelEvent& e : log) names.push_back(e.what);
    return names;
}

inline long Count(const PanelLog& log, const std::string& what) {
    return std::count_if(log.begin(), log.end(),
                         [&](const PanelEvent& e) { return e.what == what; });
}

// Index of the first entry named `what`, or -1.
inline long IndexOf(const PanelLog& log, const std::string& what) {
    const auto it =
        std::find_if(log.begin(), log.end(), [&](const PanelEvent& e) { return e.what == what; });
    return it == log.end() ? -1 : it - log.begin();
}

class RecordingPanel : public cls::TCustomPanel {
public:
    RecordingPanel(cls::TComponent* Owner, std::shared_ptr<PanelLog> Log)
        : TCustomPanel(Owner), log_(std::move(Log)) {}
    // The subclass's window destruction runs while it is still itself.
    ~RecordingPanel() override { DestroyWindowHandle(); }

    void DestroyNow() { DestroyWindowHandle(); }
    winapi::LRESULT SendToDefault(winapi::UINT Msg) {
        cls::TMessage message{Msg, 0, 0, 12345};
        cls::TCustomPanel::Dispatch(&message);
        return message.Result;
    }

protected:
    void CreateParams(cls::TCreateParams& Params) override {
        cls::TCustomPanel::CreateParams(Params);
        Params.Style |= winapi::WS_CLIPSIBLINGS | winapi::WS_CLIPCHILDREN;
        Params.WindowClassStyle |= winapi::CS_OWNDC;
        record("CreateParams");
    }
    void Dispatch(void* Message) override {
        auto* message = static_cast<cls::TMessage*>(Message);
        switch (message->Msg) {
            case winapi::WM_CREATE: record("WM_CREATE"); break;
            case winapi::WM_DESTROY: record("WM_DESTROY"); break;
            case winapi::WM_ERASEBKGND:
                record("WM_ERASEBKGND");
                message->Result = 1;
                return;
            default: break;
        }
        cls::TCustomPanel::Dispatch(Message);
    }
    void Paint() override { record("Paint"); }
    void Resize() override {
        record("Resize " + std::to_string(width()) + "x" + std::to_string(height()));
    }

private:
    void record(const std::string& what) {
        const winapi::HWND window = HandleAllocated() ? Handle() : 0;
        log_->push_back({what, window, window != 0 && XWindowExists(window)});
    }
    std::shared_ptr<PanelLog> log_;
};

// Lets queued window-system events and posted events be handled.
inline void Settle() {
    QCoreApplication::processEvents();
    QTest::qWait(30);
    QCoreApplication::processEvents();
}

// Waits until the panel has painted, which needs its window shown on screen.
inline bool WaitForPaint(const PanelLog& log) {
    return QTest::qWaitFor([&] { return Count(log, "Paint") >= 1; });
}
