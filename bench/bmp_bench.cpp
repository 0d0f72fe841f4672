// LoadBMPTexture of the 2048 x 1024 earth.bmp against Qt's own decoding of the
// same file into an RGB image (QImageReader, then RGB888 or RGBX8888), side by
// side. Warm: both in the same run, over and over. Cold: each side's first
// call in a fresh process of its own (what start-up and File, New pay), the
// call alone timed inside it. Counters: loader_ms and qt_ms per load, ratio =
// loader / qt (goal: at most 1.0). The file is made by scripts/earth-bmp.sh in
// the build folder unless a path is given: bmp_bench [benchmark flags]
// [file.bmp].
#include <benchmark/benchmark.h>

#include <QImageReader>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "classlib/Forms.h"
#include "renderport/RenderPort.h"
#include "side_by_side.h"

using namespace cls;

namespace {

std::string earthPath;

using Clock = std::chrono::steady_clock;

std::string selfPath;

// Our side: the texture, freed again; false when the file could not be read.
bool LoadOurs(TRenderPort& port, bool alpha) {
    BMPTexture* texture = port.LoadBMPTexture(earthPath, alpha);
    if (!texture) return false;
    benchmark::DoNotOptimize(texture->Data[0]);
    DestroyBMPTexture(texture);
    return true;
}

// Qt's side: the file decoded and converted to the same layout, top row first.
bool LoadWithQt(bool alpha) {
    QImageReader reader(QString::fromStdString(earthPath), "BMP");
    const QImage image =
        reader.read().convertToFormat(alpha ? QImage::Format_RGBX8888 : QImage::Format_RGB888);
    benchmark::DoNotOptimize(image.constBits());
    return !image.isNull();
}

void Compare(benchmark::State& state, bool alpha) {
    QWidget owner;
    TRenderPort port(&owner);
    bench::SideBySide times;
    for (auto _ : state) {
        const auto t0 = bench::Now();
        const bool ours = LoadOurs(port, alpha);
        const auto t1 = bench::Now();
        const bool qt = LoadWithQt(alpha);
        const auto t2 = bench::Now();
        if (!ours || !qt) {
            state.SkipWithError("earth.bmp could not be read");
            return;
        }
        times.Add(state, t0, t1, t2);
    }
    times.Report<std::milli>(state, "loader_ms", "qt_ms");
}

// The milliseconds of wall and CPU time one side's first call took in a
// fresh process, or wall < 0.
struct CallTime {
    double wall = -1, cpu = -1;
};
CallTime ColdCall(const char* side, bool alpha) {
    QProcess process;
    process.start(QString::fromStdString(selfPath),
                  {QStringLiteral("--cold-call"), QString::fromLatin1(side),
                   alpha ? QStringLiteral("rgba") : QStringLiteral("rgb"),
                   QString::fromStdString(earthPath)});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    bool wallOk = false, cpuOk = false;
    CallTime t;
    if (fields.size() == 2) t = {fields[0].toDouble(&wallOk), fields[1].toDouble(&cpuOk)};
    return wallOk && cpuOk ? t : CallTime{};
}

void CompareCold(benchmark::State& state, bool alpha) {
    double ours = 0, qt = 0, oursCpu = 0, qtCpu = 0;
    for (auto _ : state) {
        const CallTime o = ColdCall("ours", alpha);
        const CallTime q = ColdCall("qt", alpha);
        if (o.wall < 0 || q.wall < 0) {
            state.SkipWithError("a fresh process could not read earth.bmp");
            return;
        }
        ours += o.wall;
        qt += q.wall;
        oursCpu += o.cpu;
        qtCpu += q.cpu;
        state.SetIterationTime(o.wall / 1000);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["loader_ms"] = ours / n;
    state.counters["qt_ms"] = qt / n;
    state.counters["ratio"] = ours / qt;
    state.counters["ours_cpu"] = oursCpu / n;
    state.counters["peer_cpu"] = qtCpu / n;
    if (qtCpu > 0) state.counters["cpu_ratio"] = oursCpu / qtCpu;
    bench::RecordConditions(state);
}

void BM_LoadBMPTextureRgbAgainstQt(benchmark::State& state) { Compare(state, false); }
void BM_LoadBMPTextureRgbaAgainstQt(benchmark::State& state) { Compare(state, true); }
void BM_LoadBMPTextureRgbColdAgainstQt(benchmark::State& state) { CompareCold(state, false); }
void BM_LoadBMPTextureRgbaColdAgainstQt(benchmark::State& state) { CompareCold(state, true); }
BENCHMARK(BM_LoadBMPTextureRgbAgainstQt)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBMPTextureRgbaAgainstQt)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBMPTextureRgbColdAgainstQt)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_LoadBMPTextureRgbaColdAgainstQt)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// In a fresh process (--cold-call ours|qt rgb|rgba file): one call of one
// side, its time printed in milliseconds. Both sides start the same way.
int ColdCallMain(int argc, char** argv) {
    TApplication app(argc, argv);
    const bool alpha = std::strcmp(argv[3], "rgba") == 0;
    earthPath = argv[4];
    QWidget owner;
    TRenderPort port(&owner);
    const bench::Stamp t0 = bench::Now();
    const bool read = std::strcmp(argv[2], "ours") == 0 ? LoadOurs(port, alpha) : LoadWithQt(alpha);
    const bench::Stamp t1 = bench::Now();
    if (!read) return 1;
    std::printf("%.4f %.4f\n", std::chrono::duration<double, std::milli>(t1.wall - t0.wall).count(),
                std::chrono::duration<double, std::milli>(t1.cpu - t0.cpu).count());
    return 0;
}

// earth.bmp from the script, made beside this program.
std::string MakeEarth(const char* program) {
    const std::filesystem::path script =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "scripts" / "earth-bmp.sh";
    const std::filesystem::path folder = std::filesystem::absolute(program).parent_path();
    QProcess process;
    process.start(QStringLiteral("bash"), {QString::fromStdString(script.string()),
                                           QString::fromStdString(folder.string())});
    process.waitForFinished(120000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed().toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--cold-call") == 0) return ColdCallMain(argc, argv);
    selfPath = std::filesystem::absolute(argv[0]).string();
    benchmark::Initialize(&argc, argv);
    TApplication app(argc, argv);
    earthPath = argc > 1 ? argv[1] : MakeEarth(argv[0]);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
