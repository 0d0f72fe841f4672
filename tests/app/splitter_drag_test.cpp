// Dragging a scene window's splitter with the pointer, through the X server:
// afterwards the server shows what Qt paints of the control pane and the
// handle, not the picture from before the drag.
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QProcess>
#include <QScrollBar>
#include <QSplitterHandle>
#include <vector>

#include "app_fixture.h"
#include "renderport_test_peer.h"

// After Qt's headers: Xlib's macros (None, Bool) would clash with them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace apptest;

using Peer = TRenderPortTestPeer;

namespace {

class SplitterDrag : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        qApp->installEventFilter(&seen_);
    }
    void TearDown() override {
        qApp->removeEventFilter(&seen_);
        ProgramTest::TearDown();
    }

    // What Qt last saw of the pointer.
    struct PointerSeen : QObject {
        QPoint position{-1, -1};
        Qt::MouseButtons buttons;
        bool eventFilter(QObject*, QEvent* Event) override {
            const QEvent::Type type = Event->type();
            if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
                type == QEvent::MouseButtonRelease) {
                const auto* mouse = static_cast<QMouseEvent*>(Event);
                position = mouse->globalPosition().toPoint();
                buttons = mouse->buttons();
            }
            return false;
        }
    };

    // Moves the pointer to `to` or, with `to` unset, presses or releases the
    // left button, as a user would; returns once Qt has seen it.
    void Pointer(const QStringList& arguments, QPoint to, Qt::MouseButtons buttons) {
        ASSERT_EQ(QProcess::execute("xdotool", arguments), 0)
            << "xdotool " << arguments.join(' ').toStdString();
        ASSERT_TRUE(WaitFor([&] { return seen_.position == to && seen_.buttons == buttons; }))
            << "xdotool " << arguments.join(' ').toStdString();
    }
    void MoveTo(QPoint to, Qt::MouseButtons buttons) {
        Pointer({"mousemove", QString::number(to.x()), QString::number(to.y())}, to, buttons);
    }

    PointerSeen seen_;

    // What the X server shows in the splitter's own window, asked on a
    // connection of the test's own.
    static QImage Shown(QWidget& splitter) {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) return {};
        QImage image;
        if (XImage* shot =
                XGetImage(display, static_cast<Window>(splitter.winId()), 0, 0,
                          static_cast<unsigned>(splitter.width()),
                          static_cast<unsigned>(splitter.height()), AllPlanes, ZPixmap)) {
            image = QImage(shot->width, shot->height, QImage::Format_RGB32);
            for (int y = 0; y < shot->height; ++y)
                for (int x = 0; x < shot->width; ++x)
                    image.setPixel(x, y, static_cast<QRgb>(XGetPixel(shot, x, y) & 0xFFFFFF));
            XDestroyImage(shot);
        }
        XCloseDisplay(display);
        return image;
    }

    // Pixels in `area` where the server's picture differs from Qt's own.
    static int Differing(const QImage& shown, const QImage& painted, const QRect& area) {
        int differing = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                differing +=
                    (shown.pixel(x, y) & 0xFFFFFF) != (painted.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
        return differing;
    }
};

TEST_F(SplitterDrag, HandleAndPaneScrollBarShowWhereTheyNowLie) {
    frame_->New1Click();
    auto* child = qobject_cast<TChild*>(SceneWindows().first()->widget());
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(WaitFor([child] { return Peer::RenderContext(*child->RenderPort1) != nullptr; }));
    child->Animate->SetChecked(false);
    QSplitter& splitter = *child->Splitter1;
    QSplitterHandle& handle = *splitter.handle(1);
    ASSERT_EQ(handle.x(), 289);

    const QPoint grip = handle.mapToGlobal(handle.rect().center());
    MoveTo(grip, Qt::NoButton);
    Pointer({"mousedown", "1"}, grip, Qt::LeftButton);
    QPoint at = grip;
    for (int dx = 10; dx <= 100; dx += 10) MoveTo(at = grip - QPoint(dx, 0), Qt::LeftButton);
    Pointer({"mouseup", "1"}, at, Qt::NoButton);

    // Where Qt has put them: a pane narrower than its 200-pixel range scrolls.
    ASSERT_TRUE(WaitFor([&] { return handle.x() == 189; })) << "the handle is at " << handle.x();
    QScrollBar& bar = *child->ScrollBox1->horizontalScrollBar();
    ASSERT_TRUE(bar.isVisible());

    // Qt's own picture of the splitter against the server's; the panel draws
    // itself, so only the part left of it counts.
    const QRect strip = handle.geometry();
    const QRect barArea(bar.mapTo(&splitter, QPoint(0, 0)), bar.size());
    const QRect pane(0, 0, child->RenderPort1->x(), splitter.height());
    int inStrip = -1, inBar = -1, inPane = -1;
    WaitFor(
        [&] {
            const QImage shown = Shown(splitter);
            const QImage painted = splitter.grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (shown.isNull() || painted.size() != shown.size()) return false;
            inStrip = Differing(shown, painted, strip);
            inBar = Differing(shown, painted, barArea);
            inPane = Differing(shown, painted, pane);
            return inStrip == 0 && inBar == 0 && inPane == 0;
        },
        2000);
    EXPECT_EQ(inStrip, 0) << "the handle's strip still shows the old pane";
    EXPECT_EQ(inBar, 0) << "the pane's scroll bar is not shown";
    EXPECT_EQ(inPane, 0);
}

}  // namespace
