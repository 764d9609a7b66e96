// Cost of adding children to one node: a window layer of N hotspots is built this way, so the
// insertion must stay cheap per child however many siblings there are already.
#include <benchmark/benchmark.h>

#include "engine/engine.h"

namespace {

// All children on one z (hotspots of a window).
void BM_AddChildrenSameZ(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine::RefPtr<engine::Node> root(engine::Node::create());
        for (int i = 0; i < count; ++i)
            root->addChild(engine::Node::create(), 0);
        benchmark::DoNotOptimize(root->getChildren().data());
        root = nullptr;
        engine::AutoreleasePool::instance().drain();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_AddChildrenSameZ)->RangeMultiplier(10)->Range(300, 30000)->Complexity();

// Children over a few z values (a window's background, boards and props).
void BM_AddChildrenMixedZ(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine::RefPtr<engine::Node> root(engine::Node::create());
        for (int i = 0; i < count; ++i)
            root->addChild(engine::Node::create(), i % 5 - 2);
        benchmark::DoNotOptimize(root->getChildren().data());
        root = nullptr;
        engine::AutoreleasePool::instance().drain();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_AddChildrenMixedZ)->RangeMultiplier(10)->Range(300, 30000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
