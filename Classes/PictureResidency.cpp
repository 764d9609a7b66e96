/*
 * Works out which pictures the game will want soon and tells the texture cache to keep those. The
 * hotspot states of a window lead to other windows, so one step along these links gives its
 * neighbourhood; the windows found are turned into resolved picture paths, without repeats and
 * most urgent first. The same list serves the launch and each later clean-up. A cache that keeps
 * every picture skips this work.
 */
#include "PictureResidency.h"

#include <algorithm>

#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameRecover.h"
#include "NPC.h"
#include "ResourcePathManager.h"
#include "engine/director.h"
#include "engine/texture_cache.h"

namespace {

// The set decides whether a name is new and the vector keeps the order of first appearance; the
// set alone would sort the names and lose the priority.
void addOnce(std::vector<std::string>& pictures, std::set<std::string>& seen, std::string name) {
    if (!name.empty() && seen.insert(name).second)
        pictures.push_back(std::move(name));
}

}  // namespace

std::vector<std::string> PictureResidency::picturesOf(const GameWind* wind, Hotspots hotspots) {
    std::vector<std::string> pictures;
    if (!wind)
        return pictures;
    std::set<std::string> seen;
    ResourcePathManager* paths = ResourcePathManager::getManager();
    // Empty names are dropped before the lookup, and repeats are found by resolved path, so two
    // names that lead to one file count once.
    const auto add = [&](const std::string& name) {
        if (!name.empty())
            addOnce(pictures, seen, paths->getPath(name));
    };
    add(wind->getBGFile());
    for (const NPC* npc : wind->getNPCs()) {
        if (!npc)
            continue;
        std::vector<NPC_State*> states = npc->getMyStateVec();
        // The current state may be null, which the check in the loop below skips.
        if (hotspots == Hotspots::CurrentStates)
            states = {npc->getCurrentState()};
        for (const NPC_State* state : states) {
            if (!state)
                continue;
            add(state->getFileName());
            add(state->getSleepFileName());
        }
    }
    return pictures;
}

std::vector<const GameWind*> PictureResidency::neighbourhoodOf(const GameWind* wind) {
    std::vector<const GameWind*> windows;
    if (!wind)
        return windows;
    windows.push_back(wind);
    for (const NPC* npc : wind->getNPCs()) {
        if (!npc)
            continue;
        // Looks at every state, not just the current one, so a window that a later state leads to
        // already counts as near.
        for (const NPC_State* state : npc->getMyStateVec()) {
            const GameWind* target = state ? state->getWind() : nullptr;
            if (target && std::find(windows.begin(), windows.end(), target) == windows.end())
                windows.push_back(target);
        }
    }
    return windows;
}

std::vector<std::string> PictureResidency::picturesNear(const GameWind* base, const GameWind* pop) {
    // With base B leading to P and Q, and P open as the pop-up, the order is P, B, then whatever
    // else P leads to, then Q. A null base or pop adds nothing, since its neighbourhood is empty.
    std::vector<const GameWind*> windows;
    // The windows on screen go first, so their pictures are the first decoded.
    for (const GameWind* shown : {pop, base})
        if (shown)
            windows.push_back(shown);
    for (const GameWind* shown : {pop, base})
        for (const GameWind* near : neighbourhoodOf(shown))
            if (std::find(windows.begin(), windows.end(), near) == windows.end())
                windows.push_back(near);
    std::vector<std::string> pictures;
    std::set<std::string> seen;
    for (const GameWind* wind : windows) {
        // A window on screen may change any of its hotspots' states; one a step away shows
        // its current states when entered, and the rest are decoded once it is on screen.
        const bool shown = wind == base || wind == pop;
        for (std::string& picture :
             picturesOf(wind, shown ? Hotspots::AllStates : Hotspots::CurrentStates))
            addOnce(pictures, seen, std::move(picture));
    }
    return pictures;
}

std::vector<std::string> PictureResidency::picturesForLaunch() {
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    // A cache that keeps everything gains nothing from a small launch: every background.
    if (engine::Director::getInstance()->getTextureCache()->keepsEveryPicture())
        return factory->getAllBgFile();
    GameRecover* recover = GameRecover::getRecover();
    // A saved pop-up that is not found is passed on as null, but without the saved base window the
    // launch falls through to the start window.
    if (recover->needRecover()) {
        const GameWind* base = factory->getGameWind(recover->getBaseWindTag());
        const GameWind* pop = factory->getGameWind(recover->getPopWindTag());
        if (base)
            return picturesNear(base, pop);
    }
    return picturesNear(factory->getGameWind(GameDirector::kStartWindTag), nullptr);
}

void PictureResidency::keepPicturesNear(const GameWind* base, const GameWind* pop,
                                        Prefetch prefetch) {
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    if (cache->keepsEveryPicture())
        return;  // everything decoded stays: nothing to release, nothing worth prefetching
    const std::vector<std::string> wanted = picturesNear(base, pop);
    if (prefetch == Prefetch::Yes)
        for (const std::string& picture : wanted)
            cache->prefetch(picture);
    // The full wanted list is spared whether or not prefetching was asked for; otherwise
    // neighbours' pictures that no sprite uses yet would be dropped just before a tap needs them.
    cache->removeUnusedTexturesExcept(std::set<std::string>(wanted.begin(), wanted.end()));
}
