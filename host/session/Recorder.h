#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/geometry.h"
#include "engine/touch.h"
#include "host/core/DesignSpace.h"

namespace host {

// Writes a session as an automation script while it is played: every touch phase as down /
// move / up / cancel in design coordinates (fingers numbered as scripts number them), the time
// between them as waits, the application going to the background and back, and at the end the final
// state as expectations. Replayed headless, the script plays the same touches at the same frames.
//
// Every line reaches the file when it happens (one write per event, no buffering in between),
// so the file is complete up to the last touch even when the process dies; formatting needs no
// allocation, so the recorder may also be asked to catch up from a crash handler.
class Recorder {
  public:
    // As many fingers as a script can name.
    static constexpr std::size_t kMostFingers = 10;

    struct Header {
        engine::Size windowSize;
        // A fingerprint of the content the session ran on.
        std::string contentVersion;
        // Comment lines that go into the header as they are (the game's files the session
        // started from), each ending in a newline.
        std::string carriedLines;
    };

    // Which window edge, if any, the screen at a world point keeps to (see DesignX).
    using EdgeOf = std::function<DesignEdge(const engine::Vec2& world)>;

    // Times are read from `clock` (the engine's: virtual headless, real in the window).
    Recorder(const engine::Clock& clock, engine::Size windowSize);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Creates (or empties) the file and writes the header; false with a reason when the file
    // cannot be written.
    bool open(const std::string& path, const Header& header, std::string& error);
    const std::string& path() const { return path_; }
    // Without it every x is plain design space.
    void setEdgeOf(EdgeOf edgeOf) { edgeOf_ = std::move(edgeOf); }
    bool isOpen() const { return fd_ >= 0; }

    // The window took this size: later touches map to design space through it.
    void setWindowSize(const engine::Size& windowSize) { windowSize_ = windowSize; }
    // A touch the engine dispatched, in view points.
    void touch(engine::TouchPhase phase, int id, const engine::Vec2& viewPoint);
    void background();
    void foreground();
    // A settle begins (a script's `settle`): the time up to here is written as a wait.
    void beginSettle();
    // The application has settled: written as `settle`, later waits count from here. Replaying
    // waits for the same moment however long loading takes on that machine.
    void settled();
    // True until the first event of the session: the host reports the first moment the
    // launch settles.
    bool awaitsLaunchSettle() const { return awaitsLaunchSettle_; }
    // Writes the time since the last line as a wait (before a failure report is taken).
    // Safe to call from a signal handler.
    void catchUp();
    // The final wait and the expectations that describe the state at the end; closes the file.
    void finish(const std::vector<std::string>& expectations);

    // "wait 0.017" for 17 milliseconds, into `out` (at least 32 bytes); returns the length.
    static std::size_t formatWait(long long millis, char* out);
    // "down 512.25 384", "down left+40 60" and the like, to hundredths; returns the length.
    static std::size_t formatTouch(const char* verb, const DesignX& x, float y, char* out);

  private:
    // Frames of replay time since the last `settle` (or the start) up to now.
    long long framesNow() const;
    // Appends the wait up to now to `out`; returns the length added.
    std::size_t appendWaitToNow(char* out);
    void writeLine(const char* verb);
    void writeRaw(const char* text, std::size_t length);

    const engine::Clock& clock_;
    engine::Size windowSize_;
    EdgeOf edgeOf_;
    std::string path_;
    int fd_ = -1;
    double origin_ = 0.0;
    long long writtenFrames_ = 0;
    static constexpr int kNoTouch = -1;
    // The script's finger number of a touch (1 for the first finger down), taking a number
    // for a new finger; 0 for a touch the recording leaves out.
    int fingerOf(engine::TouchPhase phase, int id);

    // The touch id each script finger (index + 1) stands for, kNoTouch when it is up.
    std::array<int, kMostFingers> fingerIds_;
    bool awaitsLaunchSettle_ = true;
    bool lastWasSettle_ = false;
};

}  // namespace host
