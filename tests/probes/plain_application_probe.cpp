// A program with a plain QApplication, no TApplication: a window with a
// panel that clears to green and a button beside it. Exits 0 when the
// display server shows the panel's green over the panel's whole area (asked
// of the server itself: ImageMagick's import on X11, weston-screenshooter on
// Wayland), and the panel left the application's attributes and its sibling
// as they were (no native window for the button).
//   plain_application_probe <folder for screenshots>
#include <GL/gl.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "renderport/RenderPort.h"

using namespace cls;

namespace {

// What the server shows: the whole screen, in device pixels.
QImage Screenshot(const QString& folder) {
    QDir dir(folder);
    for (const QString& old : dir.entryList({"*.png"})) dir.remove(old);
    QProcess shot;
    shot.setWorkingDirectory(folder);
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        shot.start("weston-screenshooter", {});
    else
        shot.start("import", {"-window", "root", dir.filePath("screen.png")});
    if (!shot.waitForFinished(30000) || shot.exitCode() != 0) return {};
    const QStringList taken = dir.entryList({"*.png"});
    return taken.isEmpty() ? QImage() : QImage(dir.filePath(taken.first()));
}

int GreenPixels(const QImage& image) {
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            green += (image.pixel(x, y) & 0xFFFFFF) == 0x339966 ? 1 : 0;
    return green;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: plain_application_probe <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    QWidget window;
    window.resize(320, 160);
    TRenderPort panel(&window);
    panel.setGeometry(0, 0, 200, 120);
    int paints = 0;
    panel.OnInit = [](TObject*) { glClearColor(0.2f, 0.6f, 0.4f, 1.0f); };
    panel.OnResize = [&panel](TObject*) {
        glViewport(0, 0, panel.DeviceWidth(), panel.DeviceHeight());
    };
    panel.OnPaint = [&paints](TObject*) {
        glClear(GL_COLOR_BUFFER_BIT);
        ++paints;
    };
    QPushButton button("Next to the panel", &window);
    button.setGeometry(210, 10, 100, 30);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitFor([&] { return paints > 0; })) {
        std::fprintf(stderr, "the panel was not shown and painted\n");
        return 1;
    }
    int failures = 0;
    if (QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings)) {
        std::fprintf(stderr, "the panel set AA_DontCreateNativeWidgetSiblings for the program\n");
        ++failures;
    }
    if (button.internalWinId() != 0) {
        std::fprintf(stderr, "the panel's sibling was made a native window\n");
        ++failures;
    }
    // The whole panel in device pixels, less a little for the window's
    // corners a compositor may round.
    const int expected = panel.DeviceWidth() * panel.DeviceHeight() * 95 / 100;
    int shown = 0;
    // The frame reaches the screen after the paint returns (a compositor
    // shows it at its next repaint): screenshots until it shows.
    const bool seen = QTest::qWaitFor(
        [&] {
            shown = GreenPixels(Screenshot(folder));
            return shown >= expected;
        },
        20000);
    std::printf("the server shows %d of the panel's %d device pixels in its green\n", shown,
                panel.DeviceWidth() * panel.DeviceHeight());
    if (!seen) ++failures;
    return failures == 0 ? 0 : 1;
}
