#include "host/explorer/StoryProbe.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "CommunicateLayer.h"
#include "ContentTags.h"
#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "GameScene.h"
#include "NPC.h"
#include "PopupLayer.h"
#include "ToolItem.h"
#include "ToolLayer.h"
#include "engine/sprite.h"
#include "host/game/GameScriptCommands.h"
#include "host/game/GameState.h"
#include "host/game/WorldKey.h"
#include "host/script/ScriptText.h"

namespace host::explorer {

namespace {

using namespace ContentTags;

std::vector<int> carriedKinds() {
    std::vector<int> kinds;
    if (ToolLayer* bar = GameDirector::getDirector()->getToolLayer())
        for (ToolItem* item : bar->getPackageItems().snapshot())
            kinds.push_back(item->getType());
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

// The rubbish as far as a player's moves there can tell: how many pieces are left, and which
// of them cover the ring. Every move the explorer makes in the trash can starts on the ring.
Json::Value rubbishLayout(const GameState& state) {
    Json::Value layout(Json::objectValue);
    layout["left"] = state.rubbishLeft;
    layout["overRing"] = jsonInts(state.rubbishOverRing, false);
    return layout;
}

}  // namespace

std::uint64_t StoryProbe::unreducedDigest() {
    return host::unreducedDigest(GameState::capture());
}

Json::Value StoryProbe::persistentKey(const GameState& state) {
    // What a resumed game must reproduce is what every resume check compares (GameState.cpp
    // says which members and why).
    return resumeKey(stateJson(state));
}

Json::Value StoryProbe::worldKey(const GameState& state) {
    return host::worldKey(state);
}

Json::Value StoryProbe::stateKey(const GameState& state) {
    Json::Value key = worldKey(state);
    key["base"] = state.base;
    key["pop"] = state.pop;
    if (state.pop == kWindTrashCan)
        key["rubbish"] = rubbishLayout(state);
    // Which props lie in the window on screen follows from the states, the activity and the
    // kinds once held when the window is built again, so a save need not keep it; on screen it
    // decides what a tap picks up.
    key["lying"] = jsonInts(state.lying, false);
    // The bar folded out covers part of the room, and a detail panel takes the next tap.
    key["barOut"] = state.barOut;
    key["detail"] = state.detailOpen;
    // The message text is left out: it changes nothing that can happen next.
    return key;
}

std::uint64_t StoryProbe::stateDigest(const GameState& state) {
    // The members of stateKey, in its order.
    StateDigest digest;
    addWorldDigest(state, digest);
    digest.add(state.base);
    digest.add(state.pop);
    if (state.pop == kWindTrashCan) {
        digest.add(state.rubbishLeft);
        digest.add(state.rubbishOverRing);
    }
    digest.add(state.lying);
    digest.add(state.barOut ? 1 : 0);
    digest.add(state.detailOpen ? 1 : 0);
    return digest.value();
}

Json::Value StoryProbe::persistentKey() {
    return persistentKey(GameState::capture());
}

Json::Value StoryProbe::worldKey() {
    return worldKey(GameState::capture());
}

Json::Value StoryProbe::stateKey() {
    return stateKey(GameState::capture());
}

std::string StoryProbe::compact(const Json::Value& value) {
    return compactJson(value);
}

bool StoryProbe::isBarOut() {
    ToolLayer* bar = GameDirector::getDirector()->getToolLayer();
    return bar && bar->isBarShowing();
}

std::string StoryProbe::messageShown() {
    CommunicateLayer* messages = GameDirector::getDirector()->getCommunicateLayer();
    return messages && messages->isShowing() ? messages->getText() : std::string();
}

std::vector<std::string> StoryProbe::enteredStates(const GameState& state) {
    std::vector<std::string> found;
    for (const GameState::Hotspot& hotspot : state.hotspots)
        found.push_back(std::to_string(hotspot.window) + "/" + std::to_string(hotspot.tag) + "/" +
                        std::to_string(hotspot.state));
    return found;
}

std::vector<PlayerAction> StoryProbe::listActions(bool withBagActions) {
    std::vector<PlayerAction> actions;
    PopupLayer* layer = layerOnTop();
    GameWind* wind = layer ? layer->getGameWind() : nullptr;
    if (!wind)
        return actions;
    const bool pop = wind->getType() == New_Pop;
    if (pop)
        actions.push_back({"close-pop", true});
    // The mini-games enter through their outcomes (see TileBoardSolver and the trash can's
    // note in persistentKey); the explorer adds the locker's solution itself.
    if (wind->getTag() == kWindTrashCan && !GameLogic::getLogic()->getTrashList().empty())
        actions.push_back({"drag-local 354 260 620 480\ndrag-local 354 260 620 100", true});
    // A hotspot whose state the key leaves out may say other words at every tap: a tap for
    // each of its states lets every one of them be heard.
    const GameState state = GameState::capture();
    std::set<int> leftOut;
    for (const GameState::Hotspot& hotspot : state.hotspots)
        if (hotspot.window == wind->getTag() && hotspotStateDecidesNothing(hotspot, state.held))
            leftOut.insert(hotspot.tag);
    for (NPC* npc : wind->getNPCs()) {
        if (!npc)
            continue;
        const std::size_t taps = leftOut.count(npc->getTag()) ? npc->getMyStateVec().size() : 1;
        for (std::size_t i = 0; i < std::max<std::size_t>(taps, 1); ++i)
            actions.push_back({ScriptText::tapHotspot(npc->getTag()), true});
    }
    for (int kind = 0; kind < kPropsKindCount; ++kind) {
        engine::Sprite* picture = layer->getCreatedProps(static_cast<PropsType>(kind));
        if (picture && picture->isVisible())
            actions.push_back({ScriptText::tapProp(propsKindName(kind)), true});
    }
    std::vector<int> kinds = carriedKinds();
    std::vector<int> distinct = kinds;
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (int kind : distinct) {
        const std::string name = propsKindName(kind);
        for (NPC* npc : wind->getNPCs())
            if (npc)
                actions.push_back(
                    {"drag-item " + name + " to-hotspot " + std::to_string(npc->getTag()), true});
        if (!withBagActions)
            continue;
        actions.push_back({"use-item " + name, true});
        for (int other : distinct) {
            const bool two = std::count(kinds.begin(), kinds.end(), other) > 1;
            if (other != kind || two)
                actions.push_back({"drag-item " + name + " to-item " + propsKindName(other), true});
        }
    }
    return actions;
}

}  // namespace host::explorer
