#include "HintTable.h"

#include <json/json.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "CommunicateLayer.h"
#include "GameDirector.h"
#include "GameDriver.h"
#include "StoryProbe.h"
#include "engine/file_utils.h"
#include "engine/log.h"

#ifndef EMBERVALE_DEFAULT_RESOURCES
#define EMBERVALE_DEFAULT_RESOURCES "Resources"
#endif

namespace host::explorer {

namespace {

constexpr int kHintKey = 'h';

void showInMessageBar(const std::string& text) {
    if (CommunicateLayer* bar = GameDirector::getDirector()->getCommunicateLayer())
        bar->setText(text, true, false);
}

}  // namespace

bool HintTable::load(const std::string& path) {
    hints_.clear();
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

std::string HintTable::pathFor(const std::string& resourcesDir) {
    const std::string root = resourcesDir.empty() ? EMBERVALE_DEFAULT_RESOURCES : resourcesDir;
    return root + "/" + kFileName;
}

std::string HintTable::lookupKey() {
    Json::Value key = StoryProbe::stateKey();
    key["barOut"] = false;
    key["detail"] = false;
    return StoryProbe::compact(key);
}

std::string HintTable::hintForGameOnScreen() const {
    const auto it = hints_.find(lookupKey());
    return it == hints_.end() ? std::string() : it->second;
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

int printHint(const HostOptions& options, const GameRunner& runGame, std::ostream& out,
              std::ostream& err) {
    if (options.dataDir.empty()) {
        err << "embervale: --hint needs --data-dir DIR (the saved game to give a hint for)\n";
        return Host::kExitUsage;
    }
    HintTable table;
    const std::string path = HintTable::pathFor(options.resourcesDir);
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
        hint = table.hintForGameOnScreen();
        return 0;
    });
    if (code != 0)
        return code;
    if (hint.empty()) {
        out << HintTable::kNoHint << "\n";
        return Host::kExitFailure;
    }
    out << hint << "\n";
    return Host::kExitOk;
}

}  // namespace host::explorer
