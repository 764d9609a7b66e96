#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host {
struct GameState;
}

namespace host::explorer {

// One thing a player can do in a state, written in the script language: the line (or lines,
// for a mini-game's outcome) that the headless host runs to do it again.
struct PlayerAction {
    std::string script;
    // True when the action starts animations worth interrupting (a close-up, a slide, a fade):
    // the explorer also sends the game to the background in the middle of them.
    bool animates = false;
};

// Reads the running game for the explorer: what decides the future of the state on screen
// (its key), what a player can do there, and what was shown. It only reads; every action goes
// through the script commands, that is through real touches.
class StoryProbe {
  public:
    // Everything that decides what can happen next but the window on screen and what lasts
    // only while it shows (host/game/WorldKey).
    static Json::Value worldKey();
    static Json::Value worldKey(const GameState& state);
    // Everything that decides what can happen next, as a compact JSON text. The parts left
    // out, and why leaving them out is sound, are documented at each member in the source.
    static Json::Value stateKey();
    static Json::Value stateKey(const GameState& state);
    // The same members hashed with no JSON built: one digest exactly when one stateKey, for
    // the comparison after every action.
    static std::uint64_t stateDigest(const GameState& state);
    // What a resumed game must reproduce: the resume key every resume check compares
    // (host/game/GameState).
    static Json::Value persistentKey();
    static Json::Value persistentKey(const GameState& state);
    static std::string compact(const Json::Value& value);

    // The actions of the state on screen, in a fixed order. Using an item and combining two
    // do the same in every window (no rule for them reads the window), so they can be left to
    // one window of a world.
    static std::vector<PlayerAction> listActions(bool withBagActions = true);

    // Whether the inventory bar is folded out.
    static bool isBarOut();
    // The text in the message bar, empty when none shows.
    static std::string messageShown();
    // Every hotspot's state, "window/hotspot/state", including the ones the key leaves out.
    static std::vector<std::string> enteredStates(const GameState& state);

    // Everything the game is but the message text, hashed (host/game/GameState): what the
    // explorer checks its reductions against.
    static std::uint64_t unreducedDigest();
};

}  // namespace host::explorer
