#pragma once

#include <memory>
#include <string>

#include "engine/clock.h"

// The engine set up for running the game without a window, for the game benchmarks: the null
// render backend at 1024 x 768, a virtual clock that only moves when a frame is run, the
// recording audio backend (nothing plays), the assembled content as resource root and a fresh
// writable directory under /tmp, removed again on destruction. Logging to stderr is off so the
// figures stay readable.
class HeadlessGame {
  public:
    explicit HeadlessGame(const std::string& resourceRoot);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // False when the writable directory or the renderer could not be made.
    bool ready() const { return ready_; }
    const std::string& writableDir() const { return writableDir_; }

    // One frame of 1/60 s of virtual time (the clock moves before the frame is drawn), once
    // every picture being decoded is done, as in the headless host.
    void runFrame();
    void runFor(double seconds);

    // The kind of filesystem a path lives on ("tmpfs", "ext4", ...), for the report.
    static std::string filesystemName(const std::string& path);

  private:
    engine::VirtualClock clock_;
    std::string writableDir_;
    bool ready_ = false;
};
