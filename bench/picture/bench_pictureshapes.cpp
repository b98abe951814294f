// The larger sweep of picture shapes against the decoder: a thousand shapes a
// format (TELVO_SHAPES), up to the chooser's bound of what it takes, each
// decoded as the decoder process decodes it. Each case reports the worst
// share of its plan a picture took (the figure that counts: the test command
// fails above twice the plan) and the least one planned at 20 ms or more took.
#include "../../tests/picture/shapes/ShapeSweep.h"

#include "platform/picture/PictureFiles.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace telvo::test::shapes;

namespace {

void BM_PictureShapes(benchmark::State& state) {
    const std::vector<Format> all = formats();
    const auto index = size_t(state.range(0));
    state.SetLabel(all[index].name);
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("TELVO_SHAPES", &ok);
    const int n = ok && given > 0 ? given : 1000;
    SweepResult s;
    for (auto _ : state)
        s = sweep(all[index], seed() + quint32(index), n, telvo::kTakenCostMs);
    state.counters["decoded"] = s.decoded;
    state.counters["worst"] = s.worst;
    state.counters["worst10ms"] = s.worstLarge;
    state.counters["least20ms"] = s.least;
    if (!s.failure.isEmpty())
        state.SkipWithError(qPrintable(s.failure));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const auto count = int64_t(formats().size());
    benchmark::RegisterBenchmark("BM_PictureShapes", BM_PictureShapes)
        ->DenseRange(0, count - 1)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
