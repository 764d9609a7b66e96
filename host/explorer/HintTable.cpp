/*
 * Turns the state of the running game into one sentence of advice. The world key of the game is
 * hashed and looked up in a JSON table read from the resources folder; without an entry, the
 * advice falls back on what can be tapped at once, then on hotspots waiting in other loaded
 * windows. A script command, a key of the host and a one-shot run on a saved game share this
 * lookup. The table has to be loaded before it, which the first request does for the command and
 * the key.
 */
#include "HintTable.h"

#include <json/json.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "CommunicateLayer.h"
#include "GameDirector.h"
#include "GameDriver.h"
#include "GameLayerFactory.h"
#include "GameScene.h"
#include "GameScriptCommands.h"
#include "JsonReading.h"
#include "NPC.h"
#include "PopupLayer.h"
#include "PropsParser.h"
#include "StoryProbe.h"
#include "engine/file_utils.h"
#include "engine/log.h"

#ifndef EMBERVALE_DEFAULT_RESOURCES
// A relative path: unless the build defines another, the table is looked for under the current
// working directory.
#define EMBERVALE_DEFAULT_RESOURCES "Resources"
#endif

namespace host::explorer {

namespace {

constexpr int kHintKey = 'h';

// Logging comes first, so the hint leaves a trace even when there is no message bar to show it.
void showInMessageBar(const std::string& text) {
    engine::log("Hint: %s", text.c_str());
    // The player asked: the hint comes before the lines still waiting for their turn.
    if (CommunicateLayer* bar = GameDirector::getDirector()->getCommunicateLayer())
        bar->setTextNext(text);
}

}  // namespace

bool HintTable::load(const std::string& path) {
    // Cleared before the file is opened, so a failed load leaves an empty table rather than the
    // entries of an earlier one.
    hints_.clear();
    std::ifstream in(path);
    if (!in)
        return false;
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    // Valid JSON that is no object, such as an array, is refused too, because the member names are
    // read below.
    if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) {
        engine::log("Error : HintTable::load --> %s is not a hint table: %s", path.c_str(),
                    errors.c_str());
        return false;
    }
    // Entries that are not strings are skipped, and the load still succeeds.
    for (const std::string& key : root.getMemberNames())
        if (root[key].isString())
            hints_[key] = root[key].asString();
    return true;
}

std::string HintTable::pathFor(const std::string& resourcesDir) {
    const std::string root = resourcesDir.empty() ? EMBERVALE_DEFAULT_RESOURCES : resourcesDir;
    return root + "/" + kFileName;
}

// Table entries are found by this text alone, so any change to the hash or its format makes the
// keys of tables already written unreachable.
std::string HintTable::hashed(const std::string& worldKey) {
    // FNV-1a: the table holds a short stable name for every world, not the worlds themselves.
    std::uint64_t hash = 1469598103934665603ull;
    // The bytes are read as unsigned: a sign-extended byte above 127 would flip the high bits of
    // the hash as well. The multiplication wraps modulo 2^64, which is well defined for unsigned
    // integers.
    for (unsigned char c : worldKey) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminating zero. Short values are padded, so 0x1f becomes
    // "000000000000001f".
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Gives a state key the same hash that lookupKey computes for the live game. The removed members
// are the ones StoryProbe::stateKey adds to the world key, so a member added there has to be
// removed here too, or no lookup will match. Text that does not parse gives an empty key.
std::string HintTable::keyFor(const std::string& stateKey) {
    Json::Value key;
    if (!JsonReading::parse(stateKey, key))
        return {};
    for (const char* part : {"base", "pop", "rubbish", "lying", "barOut", "detail"})
        key.removeMember(part);
    return hashed(StoryProbe::compact(key));
}

// Must write the JSON with the same compact form as keyFor, since the hash depends on every
// character.
std::string HintTable::lookupKey() {
    return hashed(StoryProbe::compact(StoryProbe::worldKey()));
}

// Tries the table, then the eager actions, then the other loaded windows, and stops at the first
// that gives an answer. An empty result means that none did; the callers replace it with kNoHint.
std::string HintTable::hintForGameOnScreen() const {
    const auto it = hints_.find(lookupKey());
    if (it != hints_.end())
        return it->second;
    // The explorer takes what lies in sight (and wakes who only waits for a tap) before anything
    // else, so a game that left one of those for later is in no state of the table; that step
    // is always one on the way, though.
    const std::vector<std::string> eager = StoryProbe::eagerActions();
    if (!eager.empty())
        return wordsOfEager(eager.front());
    // Nor is a game that left someone waiting for a first tap in another room: that tap is a
    // step on the way as well.
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    // The first waiting hotspot wins, in the order of the factory's window tags and then of each
    // window's own list.
    for (int windTag : factory->getLoadedGameWindTagVec())
        if (GameWind* wind = factory->getGameWind(windTag))
            for (NPC* npc : wind->getNPCs())
                if (npc && npc->getCurrentState() &&
                    StoryProbe::waitsForATap(npc->getTag(), npc->getCurrentState()->getTag()))
                    return wordsOf(npc);
    return {};
}

// Quotes the first message of the hotspot's current state, by which a player can recognise it.
// Without a state or a message the tag stands in, as in "hotspot 12"; a null pointer reads as
// "hotspot 0".
std::string HintTable::wordsOf(NPC* npc) {
    const NPC_State* state = npc ? npc->getCurrentState() : nullptr;
    const std::vector<std::string> said = state ? state->getMsgVec() : std::vector<std::string>{};
    return "Tap what says \"" +
           (said.empty() ? "hotspot " + std::to_string(npc ? npc->getTag() : 0) : said.front()) +
           "\"";
}

// Takes a script line apart: the first word is the command, the second its argument, a prop's name
// for tap-prop and otherwise a hotspot's tag.
std::string HintTable::wordsOfEager(const std::string& action) {
    std::istringstream words(action);
    std::string command, what;
    words >> command >> what;
    if (command == "tap-prop") {
        const std::optional<int> kind = propsKindByName(what);
        const std::string describe =
            kind ? PropsParser::getParser()->getDescribe(static_cast<PropsType>(*kind)) : what;
        // Keeps the text up to the first end of a sentence and lowers its capital to fit after
        // "Pick up": "A rusty key. Very old." becomes "a rusty key". A second capital marks an
        // abbreviation, so "TV remote" stays as it is.
        std::string sentence = describe.substr(0, describe.find_first_of(".!?"));
        if (sentence.size() > 1 && sentence[0] >= 'A' && sentence[0] <= 'Z' &&
            !(sentence[1] >= 'A' && sentence[1] <= 'Z'))
            sentence[0] = static_cast<char>(sentence[0] - 'A' + 'a');
        return "Pick up " + sentence;
    }
    // The tag is looked up in the popup when the scene has one, and in the base layer otherwise.
    PopupLayer* layer = GameDirector::getDirector()->getBaseLayer();
    GameScene* scene = GameDirector::getDirector()->getScene();
    if (scene)
        if (auto* pop = dynamic_cast<PopupLayer*>(scene->getChildByTag(GameDirector::kPopupTag)))
            layer = pop;
    GameWind* wind = layer ? layer->getGameWind() : nullptr;
    return wordsOf(wind ? wind->getNPC(std::atoi(what.c_str())) : nullptr);
}

// Hints of one content tree, read when first asked for: a game that never asks pays nothing.
class LazyHints {
  public:
    explicit LazyHints(std::string path) : path_(std::move(path)) {}
    std::string hint() {
        // Marked as loaded whether or not the file could be read, so a missing table is not tried
        // again at each request; the fallbacks still work on the empty one.
        if (!loaded_) {
            table_.load(path_);
            loaded_ = true;
        }
        const std::string text = table_.hintForGameOnScreen();
        return text.empty() ? std::string(HintTable::kNoHint) : text;
    }

  private:
    std::string path_;
    bool loaded_ = false;
    HintTable table_;
};

bool registerHintCommand(ScriptCommandRegistry& registry, const std::string& resourcesDir) {
    // The handler shares ownership of the hints, which therefore outlive this call.
    auto hints = std::make_shared<LazyHints>(HintTable::pathFor(resourcesDir));
    return registry.add("hint", "hint", {}, [hints](ScriptContext&, const ScriptArgs&) {
        showInMessageBar(hints->hint());
        return StepResult::ok();
    });
}

void registerHints(Host& host) {
    registerHintCommand(host.scriptCommands(), host.options().resourcesDir);
    // Separate from the command's hints, so each of the two reads the file at its own first use.
    auto hints = std::make_shared<LazyHints>(HintTable::pathFor(host.options().resourcesDir));
    host.keyHandlers().add(kHintKey, "show a hint in the message bar",
                           [hints] { showInMessageBar(hints->hint()); });
}

int printHint(const HostOptions& options, const GameRunner& runGame, std::ostream& out,
              std::ostream& err) {
    if (options.dataDir.empty()) {
        err << "embervale: --hint needs --data-dir DIR (the saved game to give a hint for)\n";
        return Host::kExitUsage;
    }
    HintTable table;
    const std::string path = HintTable::pathFor(options.resourcesDir);
    // Checked before the game is run, so a missing table is reported without starting it.
    if (!table.load(path)) {
        err << "embervale: no hint table at " << path << " (embervale --explore writes one)\n";
        return Host::kExitFailure;
    }
    std::string hint;
    HostOptions game = gameProcessOptions(options, options.dataDir);
    const int code = runGame(game, [&](HostLoop& loop, const ScriptCommandRegistry& commands) {
        engine::Log::setStderrEnabled(false);
        GameDriver driver(loop, commands);
        std::string failure;
        driver.perform(GameDriver::kPrelude, failure);
        // Has to happen inside the callback, while the game whose state is read is still running;
        // the text leaves through the captured reference.
        hint = table.hintForGameOnScreen();
        return 0;
    });
    if (code != 0)
        return code;
    // Having no hint counts as a failure for the exit code, though its text goes to the normal
    // output.
    if (hint.empty()) {
        out << HintTable::kNoHint << "\n";
        return Host::kExitFailure;
    }
    out << hint << "\n";
    return Host::kExitOk;
}

}  // namespace host::explorer
