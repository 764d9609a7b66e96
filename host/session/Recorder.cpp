/*
 * Turns live touches, background and foreground changes and settles into script lines on an open
 * file descriptor. Time is kept as whole frames counted from origin_, and writtenFrames_ says how
 * many of them the file already accounts for, so each event first writes the frames still owed as
 * a wait and then its own line. open() has to succeed first, because without a descriptor the
 * event methods return at once. settled() restarts the frame count, and finish() writes the last
 * wait and the expectations, then closes the file.
 */
#include "host/session/Recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "host/core/DesignSpace.h"
#include "host/core/FramePacer.h"
#include "host/core/SignalSafeIo.h"
#include "host/script/ScriptContext.h"

namespace host {

namespace {

// Appends `value` / 10^decimals in decimal; `trim` drops trailing zeros of the fraction (and
// the point when nothing is left of it). Plain digit arithmetic: no locale, no allocation.
std::size_t appendFixed(long long value, int decimals, bool trim, char* out) {
    // With 2 decimals and trim, 51225 gives "512.25", 51250 gives "512.5" and 4000 gives "40".
    // With 3 decimals and no trim, 17 gives "0.017".
    char* p = out;
    if (value < 0) {
        *p++ = '-';
        value = -value;
    }
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const long long whole = value / scale;
    long long fraction = value % scale;
    char digits[24];
    int count = 0;
    long long rest = whole;
    // Digits come out lowest first and are copied back in reverse. The do loop runs at least once,
    // so a whole part of zero still prints "0".
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    while (count > 0)
        *p++ = digits[--count];
    int shown = decimals;
    if (trim) {
        while (shown > 0 && fraction % 10 == 0) {
            fraction /= 10;
            --shown;
        }
    }
    if (shown > 0) {
        *p++ = '.';
        // Filling from the right keeps the leading zeros of the fraction: 17 with three places
        // becomes "017".
        for (int i = shown - 1; i >= 0; --i) {
            p[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        p += shown;
    }
    return static_cast<std::size_t>(p - out);
}

// No terminating zero is written. Callers build a line by adding up the returned lengths, and the
// final length goes to writeRaw.
std::size_t appendText(const char* text, char* out) {
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return length;
}

const char* verbOf(engine::TouchPhase phase) {
    switch (phase) {
        case engine::TouchPhase::Began:
            return "down";
        case engine::TouchPhase::Moved:
            return "move";
        case engine::TouchPhase::Ended:
            return "up";
        case engine::TouchPhase::Cancelled:
            break;
    }
    // A cancelled touch has no verb with coordinates; touch() takes the null as its cue to write
    // "cancel" alone.
    return nullptr;
}

}  // namespace

static_assert(Recorder::kMostFingers == ScriptContext::kMaxFingers,
              "a recording numbers the fingers a script can name");

Recorder::Recorder(const engine::Clock& clock, engine::Size windowSize)
    : clock_(clock), windowSize_(windowSize), origin_(clock.now()) {
    fingerIds_.fill(kNoTouch);
}

Recorder::~Recorder() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool Recorder::open(const std::string& path, const Header& header, std::string& error) {
    // The new file is opened before the old descriptor is closed, so a failed open leaves a
    // recording already in progress untouched.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write the recording '" + path + "': " + std::strerror(errno);
        return false;
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    path_ = path;
    const auto side = [](float points) { return std::to_string(std::lround(points)); };
    const std::string text =
        "# Embervale recording: the touches of a session, replayable as an automation script:\n"
        "#   embervale --headless --script THIS_FILE\n"
        "# window " +
        side(header.windowSize.width) + "x" + side(header.windowSize.height) + ", content " +
        (header.contentVersion.empty() ? std::string("unknown") : header.contentVersion) + "\n" +
        header.carriedLines +
        // Waits below are the recorded times; no pause of its own after each touch.
        "set step-wait 0\n";
    writeRaw(text.data(), text.size());
    // The clock starts after the header is written, so the first wait leaves out the time spent
    // opening the file.
    origin_ = clock_.now();
    writtenFrames_ = 0;
    return true;
}

long long Recorder::framesNow() const {
    // Rounds to the nearest frame, so a clock reading slightly before a frame boundary still
    // counts as that frame.
    return std::llround((clock_.now() - origin_) / FramePacer::kFrameSeconds);
}

std::size_t Recorder::formatWait(long long millis, char* out) {
    std::size_t length = appendText("wait ", out);
    length += appendFixed(millis, 3, false, out + length);
    return length;
}

std::size_t Recorder::formatTouch(const char* verb, const DesignX& x, float y, char* out) {
    std::size_t length = appendText(verb, out);
    out[length++] = ' ';
    // The sign is decided after rounding: an offset of -0.004 becomes 0 and prints as "left+0".
    // For negative values appendFixed supplies the minus, so -5 from the left edge reads "left-5".
    const long long hundredthsX = std::llround(x.offset * 100.0);
    if (x.edge != DesignEdge::None) {
        length += appendText(x.edge == DesignEdge::Left ? "left" : "right", out + length);
        if (hundredthsX >= 0)
            out[length++] = '+';
    }
    length += appendFixed(hundredthsX, 2, true, out + length);
    out[length++] = ' ';
    length += appendFixed(std::llround(static_cast<double>(y) * 100.0), 2, true, out + length);
    return length;
}

// Waits are whole frames written in milliseconds: the replay turns them back into the same
// frame counts, and counting from the last settle keeps rounding from adding up over a session.
std::size_t Recorder::appendWaitToNow(char* out) {
    const long long frames = framesNow() - writtenFrames_;
    if (frames <= 0)
        return 0;
    // Keeps the running total in frames, not in rounded milliseconds. With 10 frames written and
    // 13 elapsed, this wait is 3 frames and the total becomes 13.
    writtenFrames_ += frames;
    const long long millis =
        std::llround(static_cast<double>(frames) * FramePacer::kFrameSeconds * 1000.0);
    std::size_t length = formatWait(millis, out);
    out[length++] = '\n';
    return length;
}

int Recorder::fingerOf(engine::TouchPhase phase, int id) {
    for (std::size_t slot = 0; slot < fingerIds_.size(); ++slot)
        if (fingerIds_[slot] == id)
            return phase == engine::TouchPhase::Began ? 0 : static_cast<int>(slot) + 1;
    // A move or end whose down was not recorded is left out too. This also covers the later phases
    // of a finger that found no free number, since its id was never stored.
    if (phase != engine::TouchPhase::Began)
        return 0;
    // A new finger takes the lowest free number, as a player's fingers would be named.
    for (std::size_t slot = 0; slot < fingerIds_.size(); ++slot) {
        if (fingerIds_[slot] == kNoTouch) {
            fingerIds_[slot] = id;
            return static_cast<int>(slot) + 1;
        }
    }
    return 0;  // more fingers than a script can name
}

void Recorder::touch(engine::TouchPhase phase, int id, const engine::Vec2& viewPoint) {
    if (fd_ < 0)
        return;
    const int finger = fingerOf(phase, id);
    if (finger == 0)
        return;
    char line[128];
    // Must come after the finger check: it marks the frames as written, so calling it for a touch
    // that is then dropped would lose that time from the script.
    std::size_t length = appendWaitToNow(line);
    if (const char* verb = verbOf(phase)) {
        const engine::Vec2 world = worldToView(viewPoint, windowSize_);
        const engine::Vec2 design = worldToDesign(world, windowSize_);
        // The edge is looked up for every phase that has coordinates, so one finger's down and
        // move may be written against different edges.
        const DesignEdge edge = edgeOf_ ? edgeOf_(world) : DesignEdge::None;
        length += formatTouch(verb, designXFromEdge(design.x, edge, windowSize_), design.y,
                              line + length);
    } else {
        length += appendText("cancel", line + length);
    }
    // The first finger goes without its number, as scripts write it.
    if (finger > 1) {
        line[length++] = ' ';
        length += appendFixed(finger, 0, false, line + length);
    }
    line[length++] = '\n';
    // The number is freed once its last line is formatted. If fingers 1 and 2 are down and 1
    // lifts, the next new finger becomes 1 again while 2 keeps its number.
    if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Cancelled)
        fingerIds_[static_cast<std::size_t>(finger - 1)] = kNoTouch;
    writeRaw(line, length);
    awaitsLaunchSettle_ = false;
    lastWasSettle_ = false;
}

// Shared by background() and foreground(). Like a touch, the line counts as a session event, so it
// ends the wait for the launch settle and keeps a following settle from being taken as a repeat.
void Recorder::writeLine(const char* verb) {
    if (fd_ < 0)
        return;
    char line[96];
    std::size_t length = appendWaitToNow(line);
    length += appendText(verb, line + length);
    line[length++] = '\n';
    writeRaw(line, length);
    awaitsLaunchSettle_ = false;
    lastWasSettle_ = false;
}

void Recorder::background() {
    writeLine("background");
}

void Recorder::foreground() {
    writeLine("foreground");
}

void Recorder::beginSettle() {
    catchUp();
}

void Recorder::settled() {
    if (fd_ < 0)
        return;
    // Cleared even when the settle below turns out to be a repeat and writes nothing.
    awaitsLaunchSettle_ = false;
    // A script's settle that ends on the frame the launch settled is the same settle.
    if (lastWasSettle_ && framesNow() == 0)
        return;
    // No wait is written for the time since the last line; restarting origin_ drops it, so the
    // time loading took does not enter the script. Callers that want the time before the settle
    // kept call beginSettle() first.
    writeRaw("settle\n", 7);
    origin_ = clock_.now();
    writtenFrames_ = 0;
    lastWasSettle_ = true;
}

void Recorder::catchUp() {
    if (fd_ < 0)
        return;
    char line[64];
    // lastWasSettle_ changes only when a wait is really written. Catching up within the frame of a
    // settle writes nothing, so a settle reported right after it is still recognised as the same
    // one.
    if (const std::size_t length = appendWaitToNow(line); length > 0) {
        writeRaw(line, length);
        lastWasSettle_ = false;
    }
}

void Recorder::finish(const std::vector<std::string>& expectations) {
    if (fd_ < 0)
        return;
    // The last wait must precede the expectations, so that the replay checks them at the frame
    // where the session ended.
    catchUp();
    std::string text = "# the state at the end of the session\n";
    for (const std::string& line : expectations)
        text += line + '\n';
    writeRaw(text.data(), text.size());
    ::close(fd_);
    // Marks the recorder closed: later events are ignored, a second finish() does nothing and the
    // destructor does not close the descriptor again.
    fd_ = -1;
}

// A full disk loses the rest of the recording, not the game.
void Recorder::writeRaw(const char* text, std::size_t length) {
    if (fd_ >= 0)
        writeAll(fd_, text, length);
}

}  // namespace host
