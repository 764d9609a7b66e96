#include "host/game/HintTable.h"

#include <json/json.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "CommunicateLayer.h"
#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "JsonReading.h"
#include "NPC.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "host/core/Host.h"
#include "host/game/GameScriptCommands.h"
#include "host/game/GameState.h"
#include "host/game/PlayerWords.h"
#include "host/game/WorldKey.h"
#include "host/script/ScriptContext.h"
#include "host/script/ScriptText.h"

#ifndef EMBERVALE_DEFAULT_RESOURCES
#define EMBERVALE_DEFAULT_RESOURCES "Resources"
#endif

namespace host {

namespace {

constexpr int kHintKey = 'h';

void showInMessageBar(const std::string& text) {
    engine::log("Hint: %s", text.c_str());
    // The player asked: the hint comes before the lines still waiting for their turn.
    if (CommunicateLayer* bar = GameDirector::getDirector()->getCommunicateLayer())
        bar->setTextNext(text);
}

}  // namespace

bool HintTable::load(const std::string& path) {
    hints_.clear();
    // The names the steps found here are told by: the content the table ships in.
    names_ = ContentNames::read(std::filesystem::path(path).parent_path().string());
    std::ifstream in(path);
    if (!in)
        return false;
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) {
        engine::log("Error : HintTable::load --> %s is not a hint table: %s", path.c_str(),
                    errors.c_str());
        return false;
    }
    for (const std::string& key : root.getMemberNames())
        if (root[key].isString())
            hints_[key] = root[key].asString();
    return true;
}

std::string HintTable::contentRoot(const std::string& resourcesDir) {
    return resourcesDir.empty() ? EMBERVALE_DEFAULT_RESOURCES : resourcesDir;
}

std::string HintTable::pathFor(const std::string& resourcesDir) {
    return contentRoot(resourcesDir) + "/" + kFileName;
}

std::string HintTable::hashed(const std::string& worldKey) {
    // FNV-1a: the table holds a short stable name for every world, not the worlds themselves.
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : worldKey) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string HintTable::keyFor(const std::string& stateKey) {
    Json::Value key;
    if (!JsonReading::parse(stateKey, key))
        return {};
    for (const char* part : {"base", "pop", "rubbish", "lying", "barOut", "detail"})
        key.removeMember(part);
    return hashed(compactJson(key));
}

std::string HintTable::lookupKey() {
    return hashed(compactJson(worldKey(GameState::capture())));
}

std::string HintTable::hintForGameOnScreen() const {
    const auto it = hints_.find(lookupKey());
    if (it != hints_.end())
        return it->second;
    // The explorer takes what lies in sight (and wakes who only waits for a tap) before anything
    // else, so a game that left one of those for later is in no state of the table; that step
    // is always one on the way, though.
    GameDirector* director = GameDirector::getDirector();
    const int onTop = director->getCurrentPopGameWindTag() != -1
                          ? director->getCurrentPopGameWindTag()
                          : director->getCurrentBaseGameWindTag();
    const std::vector<std::string> eager = eagerSteps();
    if (!eager.empty())
        return playerWords(eager.front(), onTop, names_);
    // Nor is a game that left someone waiting for a first tap in another room: that tap is a
    // step on the way as well.
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    for (int windTag : factory->getLoadedGameWindTagVec())
        if (GameWind* wind = factory->getGameWind(windTag))
            for (NPC* npc : wind->getNPCs())
                if (npc && npc->getCurrentState() &&
                    waitsForATap(npc->getTag(), npc->getCurrentState()->getTag()))
                    return playerWords(ScriptText::tapHotspot(npc->getTag()), windTag, names_);
    return {};
}

// Hints of one content tree, read when first asked for: a game that never asks pays nothing.
class LazyHints {
  public:
    explicit LazyHints(std::string path) : path_(std::move(path)) {}
    std::string hint() {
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
    auto hints = std::make_shared<LazyHints>(HintTable::pathFor(resourcesDir));
    return registry.add("hint", "hint", {}, [hints](ScriptContext&, const ScriptArgs&) {
        showInMessageBar(hints->hint());
        return StepResult::ok();
    });
}

void registerHints(Host& host) {
    registerHintCommand(host.scriptCommands(), host.options().resourcesDir);
    auto hints = std::make_shared<LazyHints>(HintTable::pathFor(host.options().resourcesDir));
    host.keyHandlers().add(kHintKey, "show a hint in the message bar",
                           [hints] { showInMessageBar(hints->hint()); });
}

}  // namespace host
