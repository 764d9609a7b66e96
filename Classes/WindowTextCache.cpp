/*
 * Keeps one JSON text per window and compares hotspot state pointers to decide whether it must be
 * written again. textOf looks up and refills entries, and keepOnly trims them.
 */
#include "WindowTextCache.h"

#include <algorithm>

#include "GameLayerFactory.h"
#include "JsonReading.h"
#include "NPC.h"

std::vector<const NPC_State*> WindowTextCache::fingerprintOf(GameWind* wind) {
    std::vector<const NPC_State*> states;
    // A null hotspot keeps its slot as null, so positions still line up when two fingerprints are
    // compared.
    for (NPC* npc : wind->getNPCs())
        states.push_back(npc ? npc->getCurrentState() : nullptr);
    return states;
}

const std::string& WindowTextCache::textOf(const GameLayerFactory& factory, GameWind* wind) {
    std::vector<const NPC_State*> fingerprint = fingerprintOf(wind);
    auto found = entries_.find(wind);
    if (found != entries_.end() && found->second.states == fingerprint)
        return found->second.text;
    ++serialisations_;
    Entry& entry = entries_[wind];
    entry.states = std::move(fingerprint);
    entry.text = JsonReading::writeCompact(factory.getGameWindJsonValue(wind));
    // The reference points into the map: it lasts until keepOnly erases the window, and a later
    // rewrite changes its text.
    return entry.text;
}

void WindowTextCache::keepOnly(const std::vector<GameWind*>& winds) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (std::find(winds.begin(), winds.end(), it->first) == winds.end())
            it = entries_.erase(it);
        else
            ++it;
    }
}
