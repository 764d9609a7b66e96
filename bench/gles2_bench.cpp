// Frames of the gles2 backend (OpenGL ES 2.0 through EGL with no display, on Mesa's software
// rasteriser here) beside the SDL renderer backend (the offscreen backend: SDL's software
// renderer on a surface), in the same process and interleaved: blocks of frames with one
// backend, then the other, so that a busy machine slows both alike. Two scenes: the 200-sprite
// frame of frame_bench, and the ward with the bag folded out in the running game. Each gles2
// frame ends with glFinish, so its time holds the rasterising GL would otherwise still owe.
// The draw calls of a gles2 frame are counted by the backend.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "GameApplicationFactory.h"
#include "GameDirector.h"
#include "GameScene.h"
#include "ToolLayer.h"
#include "bench_report.h"
#include "engine/engine.h"
#include "gles2/gles2_render_backend.h"
#include "headless_game.h"
#include "sprite_scene.h"

namespace {

constexpr int kFramesPerBlock = 20;
constexpr const char* kGles2 = "gles2-headless";
constexpr const char* kSdl = "offscreen";

// Time and draw calls of both backends over the blocks run so far.
struct SideBySide {
    using Clock = std::chrono::steady_clock;
    Clock::duration gles2{}, sdl{};
    long frames = 0;  // of each backend
    int drawCalls = 0;
    bool failed = false;

    // One block with each backend: switch (the textures are uploaded in an untimed first
    // frame), then time the block's frames.
    void runBlocks(const std::function<engine::RenderBackend*(const char*)>& useBackend,
                   const std::function<void()>& frame) {
        for (const char* name : {kGles2, kSdl}) {
            engine::RenderBackend* backend = useBackend(name);
            auto* gles2Backend = dynamic_cast<engine::Gles2RenderBackend*>(backend);
            if (!backend || (std::string_view(name) == kGles2 && !gles2Backend)) {
                failed = true;
                return;
            }
            frame();
            const auto start = Clock::now();
            for (int i = 0; i < kFramesPerBlock; ++i) {
                frame();
                if (gles2Backend)
                    glFinish();
            }
            (gles2Backend ? gles2 : sdl) += Clock::now() - start;
            if (gles2Backend)
                drawCalls = gles2Backend->drawCallsLastFrame();
        }
        frames += kFramesPerBlock;
    }

    void report(benchmark::State& state) const {
        if (failed || frames == 0) {
            state.SkipWithError("a backend could not start (no EGL context?)");
            return;
        }
        const double gles2Us = std::chrono::duration<double, std::micro>(gles2).count() / frames;
        const double sdlUs = std::chrono::duration<double, std::micro>(sdl).count() / frames;
        state.counters["gles2_us"] = gles2Us;
        state.counters["sdl_us"] = sdlUs;
        state.counters["ratio"] = sdlUs > 0.0 ? gles2Us / sdlUs : 0.0;
        state.counters["draw_calls"] = drawCalls;
    }
};

engine::RenderBackend* useDirectorBackend(const char* name) {
    engine::Director* director = engine::Director::getInstance();
    auto backend = engine::createRenderBackend(name);
    if (!backend || !backend->init(director->getWinSize(), 1.f, "bench"))
        return nullptr;
    engine::RenderBackend* made = backend.get();
    director->setBackend(std::move(backend));
    return made;
}

// 200 sprites of one picture: one run of one texture, so one draw call.
void BM_SpritesGles2VsSdlSideBySide(benchmark::State& state) {
    bench::DirectorScene scene(kGles2);
    SideBySide figures;
    for (auto _ : state) {
        figures.runBlocks([&scene](const char* name) { return scene.useBackend(name); },
                          [&scene] { scene.frame(); });
        if (figures.failed)
            break;
    }
    figures.report(state);
}
// One call only: the scene is built once per call.
BENCHMARK(BM_SpritesGles2VsSdlSideBySide)->Iterations(25)->Unit(benchmark::kMillisecond);

bool wardShown() {
    return dynamic_cast<GameScene*>(engine::Director::getInstance()->getRunningScene()) &&
           GameDirector::getDirector()->getCurrentBaseGameWindTag() == 1000003;
}

// The game launched into the ward, its bag folded out. The game's singletons live for the
// process, so this benchmark is run once (a fixed number of iterations).
void BM_WardBagOutGles2VsSdlSideBySide(benchmark::State& state) {
    HeadlessGame game(EMBERVALE_RESOURCES_DIR);
    std::unique_ptr<engine::Application> application = createGameApplication();
    if (!game.ready() || !application->run()) {
        state.SkipWithError("the game could not start");
        return;
    }
    for (int frames = 0; !wardShown() && frames < 6000; ++frames)
        game.runFrame();
    ToolLayer* bar = wardShown() ? GameDirector::getDirector()->getToolLayer() : nullptr;
    if (!bar) {
        state.SkipWithError("the ward was not shown");
        return;
    }
    bar->show(false);
    game.runFor(1.0);
    SideBySide figures;
    for (auto _ : state) {
        figures.runBlocks(useDirectorBackend, [&game] { game.runFrame(); });
        if (figures.failed)
            break;
    }
    if (!bar->isBarShowing())
        state.SkipWithError("the bag folded in during the benchmark");
    figures.report(state);
    engine::Director::getInstance()->reset();
    application.reset();
}
BENCHMARK(BM_WardBagOutGles2VsSdlSideBySide)->Iterations(25)->Unit(benchmark::kMillisecond);

void printSummary(const bench::RatioReporter& reporter) {
    for (const auto& [name, what] :
         {std::pair<const char*, const char*>{"BM_SpritesGles2VsSdlSideBySide", "200 sprites"},
          {"BM_WardBagOutGles2VsSdlSideBySide", "ward, bag out"}}) {
        if (reporter.counter(name, "sdl_us") <= 0.0)
            continue;
        std::printf(
            "gles2 %s: %.0f draw calls a frame, %.1f us vs %.1f us SDL renderer side by "
            "side, ratio %.3f\n",
            what, reporter.counter(name, "draw_calls"), reporter.counter(name, "gles2_us"),
            reporter.counter(name, "sdl_us"), reporter.counter(name, "ratio"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {}, printSummary);
}
