#include "host/explorer/GameDriver.h"

#include "CommunicateLayer.h"
#include "GameRecover.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "engine/director.h"
#include "engine/texture_cache.h"
#include "host/explorer/StoryProbe.h"
#include "host/script/ScriptParser.h"

namespace host::explorer {

namespace {

std::ostream& discard() {
    static std::ostringstream sink;
    sink.str({});
    return sink;
}

// Loads that take longer than this are broken, not slow.
constexpr auto kLoadPatience = std::chrono::seconds(20);

}  // namespace

GameDriver::GameDriver(HostLoop& loop, const ScriptCommandRegistry& commands)
    : loop_(loop), commands_(commands), context_(loop, discard()), hostHooks_(loop.frameHooks()) {
    GameRecover::getRecover()->setAutosaveOn(false);  // it forks: no save thread may run then
    if (hostHooks_)
        hooks_ = *hostHooks_;
    hooks_.push_back([this] { onFrame(); });
    loop_.setFrameHooks(&hooks_);
}

GameDriver::~GameDriver() {
    loop_.setFrameHooks(hostHooks_);
}

void GameDriver::onFrame() {
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    const auto deadline = std::chrono::steady_clock::now() + kLoadPatience;
    while (cache->pendingAsyncCount() != 0 && std::chrono::steady_clock::now() < deadline) {
        cache->processCompletions();
        if (cache->pendingAsyncCount() != 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::string text = StoryProbe::messageShown();
    if (!text.empty() && text != lastShown_) {
        shown_.insert(text);
        lastShown_ = std::move(text);
    }
    // A line that waits for the one on the bar to be read is certain to show: the bar drops
    // none. A process that ends before its turn has still made it due. The queue is read again
    // only when it changed: a long one is copied otherwise at every frame.
    const std::uint64_t changes = CommunicateLayer::pendingChanges();
    if (changes == pendingChangesSeen_)
        return;
    pendingChangesSeen_ = changes;
    for (const std::string& waiting : CommunicateLayer::pendingTexts())
        if (!waiting.empty())
            shown_.insert(waiting);
}

std::set<std::string> GameDriver::takeShownTexts() {
    std::set<std::string> texts;
    texts.swap(shown_);
    // What still shows, or still waits, counts again for the next taker.
    lastShown_.clear();
    pendingChangesSeen_ = kNeverSeen;
    return texts;
}

bool GameDriver::run(const std::string& script, std::string& failure) {
    const Script parsed = ScriptParser(commands_).parse("action", script);
    // A script with a parse error runs none of its steps, and just the first error is passed on.
    if (!parsed.ok()) {
        failure = parsed.errors.front();
        return false;
    }
    for (const ScriptStep& step : parsed.steps) {
        const StepResult result = step.command->run(context_, step.args);
        if (result.failed()) {
            failure = result.message;
            // Drops touches the failed step may have left down, which would otherwise reach into
            // the next script. What earlier steps did stays done.
            loop_.touches().cancelAll();
            return false;
        }
    }
    return true;
}

bool GameDriver::start(const std::string& script, std::string& failure) {
    return run(script, failure);
}

bool GameDriver::perform(const std::string& script, std::string& failure) {
    if (!run(script, failure))
        return false;
    context_.settle();
    return true;
}

}  // namespace host::explorer
