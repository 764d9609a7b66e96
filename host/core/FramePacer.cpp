/*
 * Advances frame time by a fixed step or by the steady clock. The real-time pacer keeps its
 * schedule in due_ apart from last_, when the previous frame was let go, so a slightly late frame
 * is followed by a shorter sleep.
 */
#include "host/core/FramePacer.h"

#include <algorithm>
#include <thread>

namespace host {

namespace {
constexpr double kLongestFrameSeconds = 0.25;
}

float VirtualFramePacer::nextFrame() {
    ++frames_;
    clock_.set(start_ + static_cast<double>(frames_) * kFrameSeconds);
    return static_cast<float>(kFrameSeconds);
}

RealTimeFramePacer::RealTimeFramePacer() : last_(SteadyClock::now()), due_(last_) {}

namespace {
std::chrono::steady_clock::duration oneFrame() {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(FramePacer::kFrameSeconds));
}
}  // namespace

void RealTimeFramePacer::restAfterIdle() {
    const auto now = SteadyClock::now();
    // With both set one frame back, nextFrame() finds its frame due already, does not sleep and
    // measures about 1/60 s.
    last_ = now - oneFrame();
    due_ = now - oneFrame();
}

float RealTimeFramePacer::nextFrame() {
    const auto frame = oneFrame();
    due_ += frame;
    auto now = SteadyClock::now();
    if (due_ > now) {
        std::this_thread::sleep_until(due_);
        now = SteadyClock::now();
    } else if (now - due_ > frame) {
        // Far behind: start counting again from now instead of racing to catch up.
        due_ = now;
    }
    const double elapsed = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return static_cast<float>(std::clamp(elapsed, 0.0, kLongestFrameSeconds));
}

}  // namespace host
