// The main of the benchmarks that need the application object: Google
// Benchmark's own flags first, then the TApplication on the display.
#include <benchmark/benchmark.h>

#include "classlib/Forms.h"

using namespace cls;

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
