#include "host/game/GameInvariants.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameDirector.h"
#include "JsonReading.h"
#include "ToolItem.h"
#include "ToolLayer.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/render_backend.h"
#include "host/game/GameScriptCommands.h"
#include "host/game/GameState.h"
#include "host/script/ScriptContext.h"
#include "host/script/ScriptText.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// The resumed process waits out the launch as the scenario scripts do, then prints its state.
std::string resumeScript() {
    std::vector<std::string> lines = ScriptText::launchPrelude();
    lines.push_back("state");
    return ScriptText::lines(lines);
}

bool anyFingerDown(HostLoop& host) {
    for (int id = 0; id < ScriptContext::kMaxFingers; ++id)
        if (host.touches().isDown(id))
            return true;
    return false;
}

std::string describeItem(const ToolItem* item) {
    return propsKindName(static_cast<int>(item->getType()));
}

StepResult checkBarItems(ScriptContext& context) {
    ToolLayer* bar = GameDirector::getDirector()->getToolLayer();
    if (!bar)
        return StepResult::ok();
    const bool fingerDown = anyFingerDown(context.host());
    const ToolItem* picked = bar->getPickedItem();
    const char* expected = "every bar item on the bar's board, or dragged by a finger that is down";
    if (picked && !fingerDown)
        return StepResult::fail(expected, describeItem(picked) + " picked up with no finger down");
    const engine::RefArray<ToolItem>& items = bar->getPackageItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ToolItem* item = items.at(i);
        if (item->getParent() == bar->getBoard() || item == picked)
            continue;
        return StepResult::fail(
            expected,
            describeItem(item) + (item->getParent() ? " on another node" : " on no node at all"));
    }
    return StepResult::ok();
}

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The last line of `output` that is a JSON object (the script's verdict follows it).
std::string lastObjectLine(const std::string& output) {
    std::istringstream lines(output);
    std::string line;
    std::string found;
    while (std::getline(lines, line))
        if (!line.empty() && line.front() == '{')
            found = line;
    return found;
}

// The renderer of this run, for the resuming one.
std::string rendererName() {
    const engine::RenderBackend* backend = engine::Director::getInstance()->getBackend();
    return backend && backend->name() == "null" ? "null" : "offscreen";
}

// Copies the regular files of `from` into `to` (made new), folder by folder; links and anything
// else that is not a plain file or folder stay behind, so the copy reads nothing outside.
bool copyPlainFiles(const fs::path& from, const fs::path& to, std::error_code& ec) {
    fs::create_directory(to, ec);
    if (ec)
        return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        const fs::file_status status = entry.symlink_status(ec);
        if (ec)
            return false;
        const fs::path target = to / entry.path().filename();
        if (fs::is_directory(status)) {
            if (!copyPlainFiles(entry.path(), target, ec))
                return false;
        } else if (fs::is_regular_file(status)) {
            fs::copy_file(entry.path(), target, ec);
            if (ec)
                return false;
        }
    }
    return !ec;
}

// A copy of this game's saves and settings for the resuming process: the data folder itself
// is locked by this game, which goes on playing on it (one game per data folder). The copy is
// made new inside the data folder (never through a file or link already there), so a run
// confined to its own folder (a replayed report) writes nowhere else; it also holds the
// resume script.
fs::path copyOfDataFolder(const std::string& dataDir, std::string& why) {
    std::string pattern = (fs::path(dataDir) / ".embervale-resume-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        why = "no folder could be made for the resuming process in the data folder";
        return {};
    }
    const fs::path copy = pattern;
    for (const char* part : {"infor", "temp"}) {
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(fs::path(dataDir) / part, ec)) &&
            !copyPlainFiles(fs::path(dataDir) / part, copy / part, ec)) {
            why = "the data folder could not be copied for the resuming process: " + ec.message();
            break;
        }
    }
    return copy;
}

// Runs this program on a copy of the same files, resuming the save; the state it printed, or
// null.
Json::Value resumedState(const engine::Size& window, std::string& why) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const fs::path dataCopy = copyOfDataFolder(files->getWritablePath(), why);
    std::error_code ignored;
    if (!why.empty()) {
        if (!dataCopy.empty())
            fs::remove_all(dataCopy, ignored);
        return Json::Value();
    }
    const fs::path script = dataCopy / "resume.txt";
    {
        std::ofstream out(script, std::ios::binary);
        out << resumeScript();
        if (!out.flush()) {
            fs::remove_all(dataCopy, ignored);
            why = "the resume script could not be written in the data folder";
            return Json::Value();
        }
    }
    const std::string command =
        quoted(fs::read_symlink("/proc/self/exe").string()) + " --headless --renderer " +
        rendererName() + " --size " + std::to_string(static_cast<int>(window.width)) + "x" +
        std::to_string(static_cast<int>(window.height)) + " --resources " +
        quoted(files->getResourceRoot()) + " --data-dir " + quoted(dataCopy.string()) +
        " --script " + quoted(script.string()) + " 2>/dev/null";
    std::string output;
    if (FILE* child = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, child)) > 0;)
            output.append(buffer, got);
        const int status = ::pclose(child);
        if (status != 0)
            why = "the resuming process ended with status " + std::to_string(status);
    } else {
        why = "no resuming process could be started";
    }
    fs::remove_all(dataCopy, ignored);
    Json::Value state;
    if (why.empty() && !JsonReading::parse(lastObjectLine(output), state))
        why = "the resuming process printed no state";
    return state;
}

StepResult checkResume(ScriptContext& context) {
    const Json::Value before = stateJson(GameState::capture());
    // Only a game on screen is saved to be resumed; the main menu is a new start.
    if (before["mainMenu"].asBool() || before["base"].asInt() == -1 ||
        anyFingerDown(context.host()))
        return StepResult::ok();
    context.host().enterBackground();
    std::string why;
    const Json::Value resumed = resumedState(context.host().windowSize(), why);
    context.host().enterForeground();
    if (!why.empty())
        return StepResult::fail("the save resumed in a new process", why);
    // Compared once both games are still: an item flying into the bag when the game went to
    // the background is saved as carried, and lands here too.
    context.settle();
    const Json::Value left = resumeKey(stateJson(GameState::capture()));
    if (resumeKey(resumed) == left)
        return StepResult::ok();
    return StepResult::fail("the save resumed as it was left: " + compactJson(left),
                            compactJson(resumeKey(resumed)));
}

}  // namespace

GameInvariants::GameInvariants() {
    engine::MessageBoxes::addSink(this);
}

GameInvariants::~GameInvariants() {
    engine::MessageBoxes::removeSink(this);
}

void GameInvariants::show(const std::string& text, const std::string& title) {
    if (title != "Assert error")
        return;
    if (assertions_++ == 0)
        firstAssertion_ = text;
}

StepResult GameInvariants::checkAssertions() const {
    if (assertions_ == 0)
        return StepResult::ok();
    return StepResult::fail("no assertion raised",
                            std::to_string(assertions_) + " (the first: " + firstAssertion_ + ")");
}

bool GameInvariants::registerCommands(ScriptCommandRegistry& registry) {
    const bool invariants =
        registry.add("expect-invariants", "expect-invariants", {},
                     [this](ScriptContext& context, const ScriptArgs&) {
                         if (StepResult assertions = checkAssertions(); assertions.failed())
                             return assertions;
                         return checkBarItems(context);
                     });
    const bool resume = registry.add(
        "expect-resume", "expect-resume", {},
        [](ScriptContext& context, const ScriptArgs&) { return checkResume(context); });
    return invariants && resume;
}

}  // namespace host
