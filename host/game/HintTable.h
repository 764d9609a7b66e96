#pragma once

#include <map>
#include <string>

#include "host/game/PlayerWords.h"

namespace host {

class Host;
class ScriptCommandRegistry;

// The next step towards the ending for every state the explorer found, in a player's words
// (the explorer writes it as hints.json; the content ships it beside its window files). A hint
// is one step, never the way beyond it.
class HintTable {
  public:
    static constexpr const char* kFileName = "hints.json";
    static constexpr const char* kNoHint = "No hint for this moment: look around a little.";

    // False when the file is missing or unreadable (the table stays empty).
    bool load(const std::string& path);
    // The hint for the game on screen; empty when the table does not know its state.
    std::string hintForGameOnScreen() const;
    std::size_t size() const { return hints_.size(); }

    // The table of the content the host plays ("hints.json" in the resources directory).
    static std::string pathFor(const std::string& resourcesDir);
    // The content the host plays: the resources directory, or the built one when none is given.
    static std::string contentRoot(const std::string& resourcesDir);
    // The key the table is looked up by: the world of the game on screen (where the player
    // stands does not matter: the hint names the next step wherever it is taken), hashed.
    static std::string lookupKey();
    // The same key for a state key written by the explorer.
    static std::string keyFor(const std::string& stateKey);
    static std::string hashed(const std::string& worldKey);

  private:
    std::map<std::string, std::string> hints_;
    ContentNames names_;
};

// The script command `hint`: shows the hint of the game on screen in the message bar, so
// `expect-message` can check it. The table is read from the content when first asked for.
// False when the name was taken.
bool registerHintCommand(ScriptCommandRegistry& registry, const std::string& resourcesDir);

// The script command and the window host's key H, which shows the same hint.
void registerHints(Host& host);

}  // namespace host
