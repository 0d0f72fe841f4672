#include "surface_expose_filter.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "platform/platform.h"

using namespace winapi;

namespace classlib {
namespace {

class SurfaceExposeFilter final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_EXPOSE) return false;
        const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
        if (const HWND owner = platform::SurfaceOwner(expose->window)) {
            if (QWidget* panel = QWidget::find(static_cast<WId>(owner))) panel->update();
        }
        return false;  // Qt may look at it too; it ignores windows it does not know
    }
};

}  // namespace

void InstallSurfaceExposeFilter() {
    // Made once and kept for the whole process: it must outlive every
    // application object's event dispatcher it was installed in.
    static SurfaceExposeFilter* const filter = new SurfaceExposeFilter;
    static QPointer<QCoreApplication> installedIn;
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || installedIn == app) return;
    app->installNativeEventFilter(filter);
    installedIn = app;
}

}  // namespace classlib
