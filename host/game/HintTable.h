#pragma once

#include <json/json.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/game/PlayerWords.h"

namespace host {

class Host;
class ScriptCommandRegistry;
struct GameState;
namespace explorer {
class TileBoardSolver;
}

// The next step towards the ending for every world the explorer found, kept as steps (the
// explorer writes it as hints.json; the content ships it beside its window files), told in the
// player's language when shown. A hint is one step, never the way beyond it.
//
// hints.json: {"format": 2, "hints": {"<hashed world>": {"kind": "item-on", "item":
// "Props_Ring_WC", "hotspot": 4000003, "room": 1000006, "do": "drag-item ..."}, ...}}. The
// first tables were {"<hashed world>": "words", ...}: such a table is refused with a message
// saying so (its words are in one language and cannot be followed), and the game answers from
// what it sees until the table is written again.
class HintTable {
  public:
    static constexpr const char* kFileName = "hints.json";
    static constexpr int kFormat = 2;
    static constexpr const char* kNoHint = "No hint for this moment: look around a little.";
    static constexpr const char* kNoHintChinese = "现在没有提示：四处看看吧。";

    // False when the file is missing, unreadable or of the old format (the table stays empty;
    // `problem()` says why).
    bool load(const std::string& path);
    HintTable();
    ~HintTable();
    HintTable(HintTable&&) noexcept;
    HintTable& operator=(HintTable&&) noexcept;
    const std::string& problem() const { return problem_; }
    std::size_t size() const { return steps_.size(); }

    // The next step for the game on screen; empty when neither the table nor the game on
    // screen knows one.
    std::optional<HintStep> stepForGameOnScreen() const;
    // That step in the player's current language; empty when there is none.
    std::string hintForGameOnScreen() const;
    // The words of a step in a language, by the names of the content the table was loaded from.
    std::string wordsOf(const HintStep& step, Language language) const;
    static Language currentLanguage();

    // The table as hints.json holds it, steps by hashed world (see worldHash).
    static Json::Value tableJson(const std::map<std::string, HintStep>& steps);

    // The table of the content the host plays ("hints.json" in the resources directory).
    static std::string pathFor(const std::string& resourcesDir);
    // The content the host plays: the resources directory, or the built one when none is given.
    static std::string contentRoot(const std::string& resourcesDir);
    // The key the table is looked up by: the world of the game on screen (where the player
    // stands does not matter: the hint names the next step wherever it is taken), hashed.
    static std::string lookupKey();
    // The same key for a world key in its compact JSON (as the explorer keeps it).
    static std::string worldHash(const std::string& compactWorldKey);

    // Steps open in the game on screen that the explorer takes before any other, so that no
    // world of the table has them still open: what lies in sight on top, then, in every other
    // window the player can walk to (nearest first), what lies there to be picked up when it is
    // shown and who waits there for a first tap.
    static std::vector<HintStep> pendingEagerSteps();

  private:
    // The table's step for a world key, if it has one.
    std::optional<HintStep> stepOf(const GameState& state) const;
    // The step for a game whose locker tiles a player moved to an arrangement the explorer
    // never stood in (it solves the board in one go): see the source.
    std::optional<HintStep> stepWithTilesMoved(const GameState& state) const;

    std::map<std::string, HintStep> steps_;
    mutable std::unique_ptr<explorer::TileBoardSolver> tiles_;  // built when first needed
    ContentNames english_;
    ContentNames chinese_;
    std::string problem_;
};

// The script command `hint`: shows the hint of the game on screen in the message bar, so
// `expect-message` can check it. The table is read from the content when first asked for.
// `follow-hint` takes the hinted step itself: it walks to the step's room (one door or one
// step back per line) or, once there, plays the step; `expect-hints-followed` checks that no
// more than N steps were taken by it in all. False when a name was taken.
bool registerHintCommand(ScriptCommandRegistry& registry, const std::string& resourcesDir);

// The script commands and the window host's key H, which shows the same hint.
void registerHints(Host& host);

}  // namespace host
