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
#include "host/script/ScriptText.h"

namespace host::explorer {

namespace {

using namespace ContentTags;

PopupLayer* popLayer() {
    GameScene* scene = GameDirector::getDirector()->getScene();
    return scene ? dynamic_cast<PopupLayer*>(scene->getChildByTag(GameDirector::kPopupTag))
                 : nullptr;
}

PopupLayer* topLayer() {
    if (PopupLayer* pop = popLayer())
        return pop;
    return GameDirector::getDirector()->getBaseLayer();
}

std::vector<int> carriedKinds() {
    std::vector<int> kinds;
    if (ToolLayer* bar = GameDirector::getDirector()->getToolLayer())
        for (ToolItem* item : bar->getPackageItems().snapshot())
            kinds.push_back(item->getType());
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

bool everHeld(PropsType kind) {
    ToolLayer* bar = GameDirector::getDirector()->getToolLayer();
    return bar && bar->isPropsPickedUp(kind);
}

// Whether a hotspot's selection (the one selected last in its window) can decide anything. Only
// two rules read one; everywhere else it only picks the hotspot's picture, so two states that
// differ only there offer the same actions with the same outcomes.
// The clock back takes the screwdriver only while selected, but an item dropped on a hotspot
// selects it before any rule reads it, and the note behind the panel is laid out whenever the
// panel is open: its selection decides nothing. A shut drawer shows nothing, selected or not,
// and the tap that opens it also selects it; an open one shows its can and screwdriver only
// while selected.
bool activityCounts(const GameState::Hotspot& hotspot) {
    return hotspot.tag == kNpcDrawer && hotspot.state == kStateDrawerOpen;
}

Json::Value hotspotKey(const GameState& state, bool withActivity) {
    Json::Value windows(Json::objectValue);
    for (int window : state.windows)
        windows[std::to_string(window)] = Json::Value(Json::objectValue);
    for (const GameState::Hotspot& hotspot : state.hotspots) {
        if (hotspotOnlyTalks(hotspot.tag) || hotspotIsSpent(hotspot.tag, state.held))
            continue;
        Json::Value value = hotspot.state;
        if (withActivity && activityCounts(hotspot))
            value = std::to_string(hotspot.state) + (hotspot.active ? "*" : "");
        windows[std::to_string(hotspot.window)][std::to_string(hotspot.tag)] = value;
    }
    return windows;
}

Json::Value kindArray(std::vector<int> kinds, bool sorted) {
    if (sorted)
        std::sort(kinds.begin(), kinds.end());
    Json::Value array(Json::arrayValue);
    for (int kind : kinds)
        array.append(kind);
    return array;
}

Json::Value tilesKey(const GameState& state) {
    Json::Value tiles(Json::arrayValue);
    for (int cell : tilesAsMet(state.boardCells, state.cabinet))
        tiles.append(cell);
    return tiles;
}

// The rubbish as far as a player's moves there can tell: how many pieces are left, and which
// of them cover the ring. Every move the explorer makes in the trash can starts on the ring.
Json::Value rubbishLayout(const GameState& state) {
    Json::Value layout(Json::objectValue);
    layout["left"] = state.rubbishLeft;
    layout["overRing"] = kindArray(state.rubbishOverRing, false);
    return layout;
}

}  // namespace

bool StoryProbe::isTalkOnly(int hotspotTag) {
    return hotspotOnlyTalks(hotspotTag);
}

Json::Value StoryProbe::persistentKey(const GameState& state) {
    // What a resumed game must reproduce is what every resume check compares (GameState.cpp
    // says which members and why).
    return resumeKey(stateJson(state));
}

Json::Value StoryProbe::worldKey(const GameState& state) {
    // Where the player stands is left out: walking between windows changes nothing else, so
    // every window of a world can be reached from every other (the coordinator checks this:
    // ways that do not lead back split a world into parts of its own).
    Json::Value key(Json::objectValue);
    // Hotspots that only talk and toggles whose use is over are left out, since they decide
    // nothing (GameState.cpp); the drawer's selection is kept where it can decide something.
    key["hotspots"] = hotspotKey(state, true);
    // The bar's order is left out: every command finds an item by its kind.
    key["bag"] = kindArray(state.bag, true);
    // Kinds once held decide which props are laid out again (a prop is never offered twice).
    key["held"] = kindArray(state.held, false);
    key["masks"] = state.masks;
    key["cabinet"] = state.cabinet;
    key["tiles"] = tilesKey(state);
    return key;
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
    key["lying"] = kindArray(state.lying, false);
    // The bar folded out covers part of the room, and a detail panel takes the next tap.
    key["barOut"] = state.barOut;
    key["detail"] = state.detailOpen;
    // The message text is left out: it changes nothing that can happen next.
    return key;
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

bool StoryProbe::waitsForATap(int hotspotTag, int stateTag) {
    // The clerk, the worker, the old lady, the cubicle and the doctor only say their first words
    // until tapped (and the doctor again once the fee is paid): a tap moves them to their next
    // state, and an item handed to them before that only brings those words back. Waking them
    // earlier or later changes nothing else.
    switch (hotspotTag) {
        case kNpcClerk:
        case kNpcWorker:
        case kNpcOldLady:
        case kNpcCubicle:
            return stateTag == kStateIdle;
        case kNpcDoctor:
            return stateTag == kStateIdle || stateTag == kStateDoctorRegistered;
        default:
            return false;
    }
}

std::vector<std::string> StoryProbe::eagerActions() {
    std::vector<std::string> found;
    PopupLayer* layer = topLayer();
    GameWind* wind = layer ? layer->getGameWind() : nullptr;
    if (!wind)
        return found;
    // The ring in the trash can lies under the rubbish: whether a tap reaches it depends on
    // where the pieces lie, which lasts only for the visit. It is left to the trash can's own
    // moves.
    for (int kind = 0; kind < kPropsKindCount && wind->getTag() != kWindTrashCan; ++kind) {
        engine::Sprite* picture = layer->getCreatedProps(static_cast<PropsType>(kind));
        if (picture && picture->isVisible() && !everHeld(static_cast<PropsType>(kind)))
            found.push_back(ScriptText::tapProp(propsKindName(kind)));
    }
    for (NPC* npc : wind->getNPCs())
        if (npc && npc->getCurrentState() &&
            waitsForATap(npc->getTag(), npc->getCurrentState()->getTag()))
            found.push_back(ScriptText::tapHotspot(npc->getTag()));
    return found;
}

std::vector<PlayerAction> StoryProbe::listActions(bool withBagActions) {
    std::vector<PlayerAction> actions;
    PopupLayer* layer = topLayer();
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
    // A hotspot that only talks says its next words at every tap, and its state is not part
    // of the key: a tap for each of its states lets every one of them be heard.
    for (NPC* npc : wind->getNPCs()) {
        if (!npc)
            continue;
        const std::size_t taps = isTalkOnly(npc->getTag()) ? npc->getMyStateVec().size() : 1;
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
