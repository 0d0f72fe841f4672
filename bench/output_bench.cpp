// Saving an image as a BMP file: TBitmap::SaveToFile (the class library's
// writer, at the display's depth, through a file renamed into place) against
// Qt's BMP writer of the same pixels, side by side in one run, at 278 x 242
// and 1024 x 768. Counters: bitmap_us and qt_us per save, ratio = bitmap / qt.
// Also the whole SaveRenderPortToFile of a shown panel (repaint, read the
// window back, write) at the same sizes, for the cost of the capture.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QWindow>
#include <chrono>

#include "classlib/Bitmaps.h"
#include "classlib/Forms.h"
#include "renderport/RenderPort.h"
#include "renderport_test_peer.h"
#include "side_by_side.h"

using namespace cls;

using Peer = TRenderPortTestPeer;

namespace {

using Clock = std::chrono::steady_clock;

// A picture with some variety: gradients in each channel.
QImage Picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x ^ y) & 0xFF));
    return image;
}

void BM_SaveBitmapAgainstQt(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    QTemporaryDir dir;
    const QImage picture = Picture(width, height);
    TBitmap bitmap;
    bitmap.Assign(picture);
    const std::string ours = dir.filePath("bitmap.bmp").toStdString();
    const QString theirs = dir.filePath("qt.bmp");
    bench::SideBySide times;
    for (auto _ : state) {
        const auto t0 = bench::Now();
        bitmap.SaveToFile(ours);
        const auto t1 = bench::Now();
        if (!picture.save(theirs, "BMP")) {
            state.SkipWithError("Qt could not write the file");
            return;
        }
        const auto t2 = bench::Now();
        times.Add(state, t0, t1, t2);
    }
    times.Report<std::micro>(state, "bitmap_us", "qt_us");
    state.counters["bits"] = bitmap.PixelFormat() == pf32bit ? 32 : 16;
}
BENCHMARK(BM_SaveBitmapAgainstQt)
    ->Args({278, 242})
    ->Args({1024, 768})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_SaveRenderPortToFile(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    QWidget window;
    window.resize(width, height);
    auto* panel = new TRenderPort(&window);
    panel->setGeometry(0, 0, width, height);
    panel->OnPaint = [](TObject*) {
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    window.show();
    QElapsedTimer timer;
    timer.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (Peer::RenderContext(*panel) == nullptr) {
        state.SkipWithError("no OpenGL window on this display");
        return;
    }
    QTemporaryDir dir;
    const std::string name = dir.filePath("panel.bmp").toStdString();
    for (auto _ : state) panel->SaveRenderPortToFile(name);
    bench::RecordConditions(state);
}
BENCHMARK(BM_SaveRenderPortToFile)
    ->Args({278, 242})
    ->Args({1024, 768})
    ->Unit(benchmark::kMillisecond);

}  // namespace
