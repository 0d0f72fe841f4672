// LoadBMPTexture of the 2048 x 1024 earth.bmp against Qt's own decoding of the
// same file into an RGB image (QImageReader, then RGB888), side by side in one
// run. Counters: loader_ms and qt_ms per load, ratio = loader / qt (goal: at
// most 1.3: the header check and the bottom-up copy cost little beside the
// decode). The file is made by scripts/earth-bmp.sh in the build folder
// unless a path is given: bmp_bench [benchmark flags] [file.bmp].
#include <benchmark/benchmark.h>

#include <QImageReader>
#include <QProcess>
#include <chrono>
#include <filesystem>
#include <string>

#include "classlib/Forms.h"
#include "renderport/RenderPort.h"
#include "side_by_side.h"

namespace {

std::string earthPath;

using Clock = std::chrono::steady_clock;

void Compare(benchmark::State& state, bool alpha) {
    QWidget owner;
    TRenderPort port(&owner);
    const QString path = QString::fromStdString(earthPath);
    bench::SideBySide times;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        BMPTexture* texture = port.LoadBMPTexture(earthPath, alpha);
        const auto t1 = Clock::now();
        QImageReader reader(path, "BMP");
        QImage image = reader.read().convertToFormat(alpha ? QImage::Format_RGBX8888 : QImage::Format_RGB888);
        const auto t2 = Clock::now();
        if (!texture || image.isNull()) {
            DestroyBMPTexture(texture);
            state.SkipWithError("earth.bmp could not be read");
            return;
        }
        benchmark::DoNotOptimize(texture->Data[0]);
        benchmark::DoNotOptimize(image.constBits());
        DestroyBMPTexture(texture);
        times.Add(state, t0, t1, t2);
    }
    times.Report<std::milli>(state, "loader_ms", "qt_ms");
}

void BM_LoadBMPTextureRgbAgainstQt(benchmark::State& state) { Compare(state, false); }
void BM_LoadBMPTextureRgbaAgainstQt(benchmark::State& state) { Compare(state, true); }
BENCHMARK(BM_LoadBMPTextureRgbAgainstQt)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBMPTextureRgbaAgainstQt)->UseManualTime()->Unit(benchmark::kMillisecond);

// earth.bmp from the script, made beside this program.
std::string MakeEarth(const char* program) {
    const std::filesystem::path script =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "scripts" / "earth-bmp.sh";
    const std::filesystem::path folder = std::filesystem::absolute(program).parent_path();
    QProcess process;
    process.start(QStringLiteral("bash"), {QString::fromStdString(script.string()), QString::fromStdString(folder.string())});
    process.waitForFinished(120000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed().toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TApplication app(argc, argv);
    earthPath = argc > 1 ? argv[1] : MakeEarth(argv[0]);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
