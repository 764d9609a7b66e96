/*
 * Builds a complete engine around one test and takes it apart again. The constructor resets the
 * shared director, then installs the backend, clock, audio, log settings and paths; the destructor
 * resets these singletons, so two environments must not be alive at once. Time passes when a test
 * runs frames, which move the virtual clock and draw. Touches are kept by id from down to up or
 * cancel, so one finger is the same object through its phases.
 */
#include "common/engine_test_env.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace testing_env {

namespace {

std::string makeFreshDirectory() {
    // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a pointer
    // to a literal. On failure the result is an empty string.
    char pattern[] = "/tmp/embervale-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? std::string(made) : std::string();
}

}  // namespace

EngineTestEnv::EngineTestEnv() : EngineTestEnv(Options{}) {}

EngineTestEnv::EngineTestEnv(const Options& options) {
    engine::Director& d = director();
    d.reset();
    d.setWinSize(options.windowSize);
    std::unique_ptr<engine::RenderBackend> backend = engine::createRenderBackend(options.backend);
    // A backend that cannot start is dropped, and the director is then handed a null pointer.
    if (backend && !backend->init(options.windowSize, 1.f, "Embervale test"))
        backend.reset();
    d.setBackend(std::move(backend));
    d.setClock(&clock_);

    auto audio = std::make_unique<engine::RecordingAudioBackend>();
    // The plain pointer is taken before the move, which leaves the unique_ptr empty.
    audio_ = audio.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(audio));

    engine::Log::setStderrEnabled(options.logToStderr);
    engine::Application::resetCurrentLanguage();

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(options.resourceRoot.empty() ? std::string(EMBERVALE_TEST_FIXTURES)
                                                        : options.resourceRoot);
    writableDir_ = makeFreshDirectory();
    files->setWritablePath(writableDir_);
}

EngineTestEnv::~EngineTestEnv() {
    touches_.clear();
    director().reset();
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    engine::Application::resetCurrentLanguage();
    engine::Log::setStderrEnabled(true);
    // An empty name means mkdtemp failed and there is no directory to delete. The error_code form
    // keeps a failed deletion from throwing out of the destructor.
    if (!writableDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(writableDir_, ignored);
    }
    engine::FileUtils::getInstance()->setResourceRoot(".");
    engine::FileUtils::getInstance()->setWritablePath(".");
}

engine::Director& EngineTestEnv::director() const {
    return *engine::Director::getInstance();
}

void EngineTestEnv::runFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        clock_.advance(dt);
        director().drawFrame(dt);
    }
}

void EngineTestEnv::runFor(float seconds) {
    // Whole frames of 1/60 s, then one shorter frame for what is left.
    constexpr double kFrame = 1.0 / 60.0;
    // Counted in double to keep rounding small; 0.04 s gives two full frames and one of about
    // 0.0067 s. The 1e-6 limit stops a rounding remainder from adding a frame, and zero or
    // negative time runs none.
    double left = seconds;
    while (left > 1e-6) {
        const double dt = left < kFrame ? left : kFrame;
        runFrames(1, static_cast<float>(dt));
        left -= dt;
    }
}

void EngineTestEnv::touchDown(const engine::Vec2& gl, int id) {
    auto* touch = new engine::Touch(id, director().convertToUI(gl));
    touches_[id] = touch;  // the map's reference
    touch->release();      // the creator's
    director().getTouchDispatcher()->dispatch(engine::TouchPhase::Began, {touch});
}

void EngineTestEnv::touchMove(const engine::Vec2& gl, int id) {
    dispatch(engine::TouchPhase::Moved, gl, id);
}

void EngineTestEnv::touchUp(const engine::Vec2& gl, int id) {
    // The touch is dispatched before it is erased, so the map's reference keeps it alive while
    // listeners handle it.
    dispatch(engine::TouchPhase::Ended, gl, id);
    touches_.erase(id);
}

void EngineTestEnv::touchCancel(const engine::Vec2& gl, int id) {
    dispatch(engine::TouchPhase::Cancelled, gl, id);
    touches_.erase(id);
}

void EngineTestEnv::tap(const engine::Vec2& gl) {
    // Uses the default id 0, so a touch already held under that id would be replaced.
    touchDown(gl);
    runFrames(1);
    touchUp(gl);
}

void EngineTestEnv::dispatch(engine::TouchPhase phase, const engine::Vec2& gl, int id) {
    auto it = touches_.find(id);
    if (it == touches_.end()) {
        // A move or release without a touch-down is what a finger that started outside the
        // window reports; treat it as a touch that nobody claimed.
        auto* touch = new engine::Touch(id, director().convertToUI(gl));
        it = touches_.emplace(id, touch).first;
        touch->release();
    }
    engine::Touch* touch = it->second.get();
    touch->setViewPoint(director().convertToUI(gl));
    director().getTouchDispatcher()->dispatch(phase, {touch});
}

}  // namespace testing_env
