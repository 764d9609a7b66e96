/*
 * Plays the application with seeded random input and stops at the first check that breaks. run()
 * plays a prelude, then for each event collects the centres of the visible nodes, lets nextEvent()
 * turn random draws into script lines, and passes each line through runLine() and
 * checkInvariants(). Lines are recorded before they run, so fail() can write the whole run as a
 * script that replays without the random generator. When the application ends itself, playOn()
 * takes that back and the events go on; a quit request, or an exit where play-on is not
 * registered, ends the run with success.
 */
#include "host/monkey/Monkey.h"

#include <cstdio>
#include <fstream>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "host/core/DesignSpace.h"
#include "host/script/GenericScriptCommands.h"
#include "host/script/ScriptContext.h"
#include "host/script/ScriptText.h"

namespace host {

namespace {

// A launch takes the loading screen and its loads; the game shows itself after it. The monkey
// then taps faster than a script does.
std::vector<std::string> prelude() {
    std::vector<std::string> lines = ScriptText::launchPrelude();
    lines.push_back("set step-wait 0.2");
    return lines;
}
// Of the last 3 in 100 events, 20 in kResumeOneIn check a resume (each starts a process): about
// one event in 670.
constexpr int kResumeOneIn = 400;

void collectCentres(const engine::Node* node, const engine::Size& window,
                    std::vector<engine::Vec2>& into) {
    // A hidden node hides its whole subtree, so the walk stops here and its children are not aimed
    // at.
    if (!node->isVisible())
        return;
    const engine::Size& size = node->getContentSize();
    if (size.width > 0.f && size.height > 0.f) {
        const engine::Vec2 world =
            node->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f));
        into.push_back(worldToDesign(world, window));
    }
    for (const engine::Node* child : node->getChildren())
        collectCentres(child, window, into);
}

std::string tenths(int count) {
    return std::to_string(count / 10) + "." + std::to_string(count % 10);
}

}  // namespace

std::vector<engine::Vec2> visibleNodeCentres(const engine::Size& window) {
    std::vector<engine::Vec2> centres;
    if (const engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        collectCentres(scene, window, centres);
    return centres;
}

// The registry and both streams are held by reference and must outlive the monkey. The seed comes
// from options_, because options has been moved from; this needs options_ declared before random_.
Monkey::Monkey(const ScriptCommandRegistry& commands, MonkeyOptions options, std::ostream& out,
               std::ostream& err)
    : commands_(commands),
      parser_(commands),
      options_(std::move(options)),
      out_(out),
      err_(err),
      random_(options_.seed) {}

int Monkey::run(HostLoop& host) {
    ScriptContext context(host, out_);
    std::string failure;
    for (const std::string& line : prelude()) {
        if (!runLine(line, context, failure))
            return fail(0, failure);
    }
    for (long event = 1; event <= options_.events; ++event) {
        // Taken once per event: all lines of one event aim at this snapshot, even if an earlier
        // line of it changes the screen.
        targets_ = visibleNodeCentres(host.windowSize());
        for (const std::string& line : nextEvent(host)) {
            if (!runLine(line, context, failure) || !checkInvariants(context, failure))
                return fail(event, failure);
            if (!host.shouldStop())
                continue;
            if (host.isQuitRequested() || !commands_.find(kPlayOnCommand)) {
                out_ << "monkey: seed " << options_.seed << ": the application ended itself after "
                     << event << " events\n";
                return 0;
            }
            // Must come before playOn(), which raises exits_, or the first exit would not be
            // noticed here.
            if (exits_ == 0)
                firstExit_ = event;
            if (!playOn(context, failure))
                return fail(event, failure);
        }
    }
    host.touches().cancelAll();
    out_ << "monkey: seed " << options_.seed << ": " << options_.events
         << " events, every check held";
    if (exits_ > 0)
        out_ << " (the game's exit pressed " << exits_ << " times, first at event " << firstExit_
             << ", played on after each)";
    out_ << '\n';
    return 0;
}

// The game's own exit saved and ended it: the run goes on as a restart would resume it, so a
// seed goes deep instead of ending at the first exit (about one in 125 events). The save the
// exit wrote is checked to resume in a new process first.
bool Monkey::playOn(ScriptContext& context, std::string& failure) {
    ++exits_;
    // play-on goes first, since it cancels the pending end of the application; the invariants are
    // checked again after each of the two commands.
    if (!runLine(kPlayOnCommand, context, failure) || !checkInvariants(context, failure))
        return false;
    if (!commands_.find(kResumeCommand))
        return true;
    return runLine(kResumeCommand, context, failure) && checkInvariants(context, failure);
}

std::vector<std::string> Monkey::nextEvent(HostLoop& host) {
    // One draw picks the event by bands out of 100: 30 tap a target, 10 tap anywhere, 15 drag, 12
    // and 12 make gestures of one and two fingers, 6 background, 7 wait, 5 settle, 3 resume or
    // tap. Changing a band or the number of draws changes what a known seed plays.
    const int roll = uniformInt(0, 99);
    if (roll < 30)
        return {"tap " + point(pickPoint(targets_))};
    if (roll < 40)
        return {"tap " + point(anywhere())};
    if (roll < 55)
        return {"drag " + point(pickPoint(targets_)) + " " + point(pickPoint(targets_))};
    if (roll < 67)
        return gesture(1);
    if (roll < 79)
        return gesture(2);
    if (roll < 85)
        return {"background", "foreground"};
    if (roll < 92)
        return {"wait " + tenths(uniformInt(1, 20))};
    if (roll < 97)
        return {"settle"};
    // The second draw happens only where expect-resume is registered, so the same seed can play
    // differently in hosts with and without it.
    const bool canResume = commands_.find(kResumeCommand) && uniformInt(1, kResumeOneIn) <= 20;
    if (canResume && !host.touches().isDown(0))
        return {kResumeCommand};
    return {"tap " + point(pickPoint(targets_))};
}

// Fingers go down one after the other, move in turns and leave (lifted or cancelled) in any
// order, so every interleaving of two fingers on one item, the bar and the window comes up.
std::vector<std::string> Monkey::gesture(int fingerCount) {
    std::vector<std::string> lines;
    std::vector<Finger> down;
    for (int number = 1; number <= fingerCount; ++number) {
        down.push_back({number, pickPoint(targets_)});
        // Finger 1 is left out, as the commands assume it. Any higher number is written as 2, so
        // this handles one or two fingers only.
        lines.push_back("down " + point(down.back().at) + (number > 1 ? " 2" : ""));
    }
    const auto suffix = [](const Finger& f) { return f.number > 1 ? " 2" : std::string(); };
    for (int moves = uniformInt(1, 6); moves > 0; --moves) {
        Finger& finger = down[static_cast<std::size_t>(uniformInt(0, fingerCount - 1))];
        // Half the moves jump to a fresh point, the others shift by up to 40 units per axis, not
        // clamped to the design area. finger is a reference, so the new place carries over to the
        // lift.
        finger.at = uniformInt(0, 1)
                        ? pickPoint(targets_)
                        : finger.at + engine::Vec2(uniform(-40.f, 40.f), uniform(-40.f, 40.f));
        lines.push_back("move " + point(finger.at) + suffix(finger));
    }
    // Runs until no finger is left: one still down would make its next touch down fail as already
    // down.
    while (!down.empty()) {
        const auto which =
            static_cast<std::size_t>(uniformInt(0, static_cast<int>(down.size()) - 1));
        // A copy, since after the erase below a reference would name another finger or none.
        const Finger finger = down[which];
        down.erase(down.begin() + static_cast<std::ptrdiff_t>(which));
        if (uniformInt(0, 4) == 0)
            lines.push_back(finger.number > 1 ? "cancel 2" : "cancel");
        else
            lines.push_back("up " + point(finger.at) + suffix(finger));
    }
    return lines;
}

bool Monkey::runLine(const std::string& line, ScriptContext& context, std::string& failure) {
    lines_.push_back(line);
    const Script script = parser_.parse("monkey", line);
    if (!script.ok() || script.steps.size() != 1) {
        failure = script.ok() ? "expected one command, found " + line : script.errors.front();
        return false;
    }
    const ScriptStep& step = script.steps.front();
    const StepResult result = step.command->run(context, step.args);
    if (result.failed()) {
        failure = result.message;
        return false;
    }
    return true;
}

bool Monkey::checkInvariants(ScriptContext& context, std::string& failure) {
    const ScriptCommand* check = commands_.find(kInvariantsCommand);
    if (!check)
        return true;
    // Calls the command directly with no arguments, past its parser, and records nothing while it
    // holds, so the lines of a passing run contain no checks.
    const StepResult result = check->run(context, ScriptArgs());
    if (!result.failed())
        return true;
    // The check becomes the last line of the replay, where it fails as it did here.
    lines_.push_back(kInvariantsCommand);
    failure = result.message;
    return false;
}

// Returns kExitFailed even if the file cannot be written. The line number printed to err_ counts
// recorded lines, not the comment header of the file.
int Monkey::fail(long event, const std::string& failure) {
    const std::string path = options_.failurePath.empty()
                                 ? "monkey-" + std::to_string(options_.seed) + ".txt"
                                 : options_.failurePath;
    std::ofstream script(path);
    script << "# The monkey's run with seed " << options_.seed << ", failing at event " << event
           << ":\n#   " << failure << "\n# Replays with: embervale --headless --script " << path
           << "\n";
    for (const std::string& line : lines_)
        script << line << '\n';
    err_ << "monkey: seed " << options_.seed << " failed at event " << event << " (line "
         << lines_.size() << "): " << failure << "\nmonkey: the run is written to " << path
         << (script ? "" : " (could not be written)") << '\n';
    return kExitFailed;
}

engine::Vec2 Monkey::pickPoint(const std::vector<engine::Vec2>& targets) {
    // One pick in five ignores the targets. The empty test must come first: the index draw below
    // would get the range 0 to -1, which the distribution does not allow.
    if (targets.empty() || uniformInt(0, 4) == 0)
        return anywhere();
    const engine::Vec2 centre =
        targets[static_cast<std::size_t>(uniformInt(0, static_cast<int>(targets.size()) - 1))];
    return centre + engine::Vec2(uniform(-6.f, 6.f), uniform(-6.f, 6.f));
}

engine::Vec2 Monkey::anywhere() {
    return {uniform(0.f, kDesignSize.width), uniform(0.f, kDesignSize.height)};
}

float Monkey::uniform(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random_);
}

int Monkey::uniformInt(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
}

// The monkey runs this rounded text itself, so a replay touches the same points: 12.34 and 5
// become "12.3 5.0" in both.
std::string Monkey::point(const engine::Vec2& p) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f %.1f", p.x, p.y);
    return text;
}

}  // namespace host
