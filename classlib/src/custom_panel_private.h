// The custom panel's private state, and the presenters that show its frames.
//
// A panel shows its frames one way for its whole life, chosen once when it
// is made, from what the binding says (platform::HostPaintsFrames):
//   - NativeWindowPresenter (GLX): the panel asks Qt for a native X window,
//     and the binding draws on a child window of it; the X server shows,
//     clips and stacks the frames.
//   - HostPaintedPresenter (EGL): the panel has no native window, only an
//     identifier of its own; the binding draws on a surface that is never
//     shown, and the panel paints the frame on show through Qt.
// The design surface is the third way: a panel in design mode before its
// window exists paints into an image that Qt shows, for the designer.
//
// Each presenter knows how to make and lose its window, how to paint, and
// what frame is on show, which grabs and renders of the panel draw.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>

#include "classlib/ExtCtrls.h"

class QEvent;
class QObject;

namespace cls {
class TCustomPanelPrivate;
}

namespace classlib {

using cls::TCustomPanelPrivate;

class PanelPresenter {
public:
    explicit PanelPresenter(TCustomPanelPrivate& Panel) : d(Panel) {}
    virtual ~PanelPresenter() = default;
    PanelPresenter(const PanelPresenter&) = delete;
    PanelPresenter& operator=(const PanelPresenter&) = delete;

    // The window, made (CreateParams first) unless it exists.
    virtual winapi::HWND handle() = 0;
    virtual bool handleAllocated() const = 0;
    // Design mode changed before the window exists.
    virtual void setDesigning(bool) {}
    // Whether Qt paints the panel (its paint engine); the design surface
    // always is painted by Qt.
    virtual bool paintsThroughQt() const = 0;
    // An event of the panel's, after what every presenter does with it;
    // passes it on to QWidget.
    virtual bool event(QEvent* Event) = 0;
    virtual void filterEvent(QObject*, QEvent*) {}
    // The window was made, before WM_CREATE; it goes, after WM_DESTROY.
    virtual void windowMade(winapi::HWND Window) = 0;
    virtual void windowGone(winapi::HWND) {}
    // A paint event of the panel's own window.
    virtual void paint() = 0;
    // The frame on show, in device pixels; null when there is none.
    virtual QImage shownFrame() = 0;
    // Invalidate asked for a paint to come.
    virtual void invalidated() {}
    // The panel is being destroyed.
    virtual void panelDestroying() {}

protected:
    TCustomPanelPrivate& d;
};

std::unique_ptr<PanelPresenter> MakeNativeWindowPresenter(TCustomPanelPrivate& Panel);
std::unique_ptr<PanelPresenter> MakeHostPaintedPresenter(TCustomPanelPrivate& Panel);

}  // namespace classlib

namespace cls {

class TCustomPanelPrivate {
public:
    explicit TCustomPanelPrivate(TCustomPanel& Panel);
    ~TCustomPanelPrivate();

    TCustomPanel& q;
    TCreateParams params;
    winapi::HWND window = 0;
    // The window WM_DESTROY is being sent for, which Handle() still names.
    winapi::HWND destroying = 0;
    bool erasePending = false;
    // CreateParams has run for the window about to be made.
    bool paramsPrepared = false;
    // A left button went down on the panel; its release there is a click.
    bool clickPending = false;
    std::uint8_t componentState = 0;
    std::unique_ptr<TCanvas> canvas;
    // What a panel in design mode shows; null otherwise.
    QImage designSurface;
    std::unique_ptr<classlib::PanelPresenter> presenter;

    bool designing() const { return componentState & (1u << csDesigning); }
    bool paintsDesignSurface() const { return designing() && window == 0; }
    // A fresh CreateParams into params, for the window about to be made.
    void prepareParams();
    void windowCreated(winapi::HWND Window);
    void windowDestroyed();
    winapi::LRESULT send(winapi::UINT Msg, winapi::WPARAM WParam = 0, winapi::LPARAM LParam = 0);
    // Erase when asked, bring the surface to the panel's size, paint.
    void paintWindow();
    void paintDesignSurface();
    // Draws the frame on show over the panel, black where there is none.
    void paintShownFrame();
    // The paint under way draws into a device other than the window (grab, render).
    bool paintsForeignDevice() const;

    // The panel's protected parts the presenters drive.
    bool baseEvent(QEvent* Event) { return q.QWidget::event(Event); }
    void destroyNativeWindow() { q.destroy(true, true); }
    void paint() { q.Paint(); }
};

}  // namespace cls
