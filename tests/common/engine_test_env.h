#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/engine.h"

namespace testing_env {

// Sets the engine up for a test: a fresh director with the null backend (or the one asked
// for), a virtual clock, the recording audio backend, log and message-box captures, the
// resource root (tests/fixtures unless given) and a new empty writable directory.
// Undoes all of it on destruction.
class EngineTestEnv {
  public:
    struct Options {
        engine::Size windowSize{1024.f, 768.f};
        std::string backend = "null";  // "null" or "offscreen"
        std::string resourceRoot;      // empty: tests/fixtures
        bool logToStderr = false;
    };

    EngineTestEnv();
    explicit EngineTestEnv(const Options& options);
    ~EngineTestEnv();
    EngineTestEnv(const EngineTestEnv&) = delete;
    EngineTestEnv& operator=(const EngineTestEnv&) = delete;

    engine::Director& director() const;
    engine::VirtualClock& clock() { return clock_; }
    engine::RecordingAudioBackend& audio() { return *audio_; }
    engine::CaptureLogSink& log() { return log_; }
    engine::CaptureMessageBoxSink& messageBoxes() { return boxes_; }
    // The writable directory made for this test (removed afterwards).
    const std::string& writableDir() const { return writableDir_; }

    // Runs frames of 1/60 s of virtual time (the clock advances before each frame).
    void runFrames(int count, float dt = 1.f / 60.f);
    // Runs frames for `seconds` of virtual time.
    void runFor(float seconds);

    // Touch phases in GL coordinates (origin bottom-left), dispatched through the engine's
    // touch dispatcher as one-touch sets, like a finger.
    void touchDown(const engine::Vec2& gl, int id = 0);
    void touchMove(const engine::Vec2& gl, int id = 0);
    void touchUp(const engine::Vec2& gl, int id = 0);
    // The platform took the touch away (a call came in, a system gesture).
    void touchCancel(const engine::Vec2& gl, int id = 0);
    // Down, one frame, up.
    void tap(const engine::Vec2& gl);

  private:
    void dispatch(engine::TouchPhase phase, const engine::Vec2& gl, int id);

    engine::VirtualClock clock_;
    engine::RecordingAudioBackend* audio_ = nullptr;  // owned by the audio engine
    engine::CaptureLogSink log_;
    engine::CaptureMessageBoxSink boxes_;
    std::string writableDir_;
    std::map<int, engine::RefPtr<engine::Touch>> touches_;
};

}  // namespace testing_env
