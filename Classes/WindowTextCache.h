#pragma once

#include <map>
#include <string>
#include <vector>

class GameLayerFactory;
class GameWind;
class NPC_State;

// The saved text of each window, written again only when the window changed since.
//
// After the registry has built a window, the game changes nothing of it but the current state
// of its hotspots (a rebuild makes new window objects): the current states are the window's
// fingerprint. The text is compact JSON, which the window reader reads like the styled form.
class WindowTextCache {
  public:
    // The window's text, from the cache when its fingerprint is unchanged.
    const std::string& textOf(const GameLayerFactory& factory, GameWind* wind);
    // Forgets every window not among `winds` (those dropped by a rebuild).
    void keepOnly(const std::vector<GameWind*>& winds);
    // How many texts were written (not taken from the cache) so far.
    int serialisations() const { return serialisations_; }

  private:
    struct Entry {
        std::vector<const NPC_State*> states;
        std::string text;
    };
    static std::vector<const NPC_State*> fingerprintOf(GameWind* wind);

    std::map<const GameWind*, Entry> entries_;
    int serialisations_ = 0;
};
