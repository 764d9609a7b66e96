#include "host/game/WorldKey.h"

#include <algorithm>

#include "ContentTags.h"
#include "GameDirector.h"
#include "GameScene.h"
#include "NPC.h"
#include "PopupLayer.h"
#include "PropsParser.h"
#include "ToolLayer.h"
#include "engine/sprite.h"
#include "host/game/GameScriptCommands.h"
#include "host/game/GameState.h"
#include "host/script/ScriptText.h"

namespace host {

namespace {

using namespace ContentTags;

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

Json::Value hotspotKey(const GameState& state) {
    Json::Value windows(Json::objectValue);
    for (int window : state.windows)
        windows[std::to_string(window)] = Json::Value(Json::objectValue);
    for (const GameState::Hotspot& hotspot : state.hotspots) {
        if (hotspotOnlyTalks(hotspot.tag) || hotspotIsSpent(hotspot.tag, state.held))
            continue;
        Json::Value value = hotspot.state;
        if (activityCounts(hotspot))
            value = std::to_string(hotspot.state) + (hotspot.active ? "*" : "");
        windows[std::to_string(hotspot.window)][std::to_string(hotspot.tag)] = value;
    }
    return windows;
}

Json::Value tilesKey(const GameState& state) {
    Json::Value tiles(Json::arrayValue);
    for (int cell : tilesAsMet(state.boardCells, state.cabinet))
        tiles.append(cell);
    return tiles;
}

}  // namespace

Json::Value jsonInts(std::vector<int> values, bool sorted) {
    if (sorted)
        std::sort(values.begin(), values.end());
    Json::Value array(Json::arrayValue);
    for (int value : values)
        array.append(value);
    return array;
}

PopupLayer* layerOnTop() {
    GameScene* scene = GameDirector::getDirector()->getScene();
    if (scene)
        if (auto* pop = dynamic_cast<PopupLayer*>(scene->getChildByTag(GameDirector::kPopupTag)))
            return pop;
    return GameDirector::getDirector()->getBaseLayer();
}

Json::Value worldKey(const GameState& state) {
    // Where the player stands is left out: walking between windows changes nothing else, so
    // every window of a world can be reached from every other (the coordinator checks this:
    // ways that do not lead back split a world into parts of its own).
    Json::Value key(Json::objectValue);
    // Hotspots that only talk and toggles whose use is over are left out, since they decide
    // nothing (GameState.cpp); the drawer's selection is kept where it can decide something.
    key["hotspots"] = hotspotKey(state);
    // The bar's order is left out: every command finds an item by its kind.
    key["bag"] = jsonInts(state.bag, true);
    // Kinds once held decide which props are laid out again (a prop is never offered twice).
    key["held"] = jsonInts(state.held, false);
    key["masks"] = state.masks;
    key["cabinet"] = state.cabinet;
    key["tiles"] = tilesKey(state);
    return key;
}

bool waitsForATap(int hotspotTag, int stateTag) {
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

std::vector<std::string> eagerSteps() {
    std::vector<std::string> found;
    PopupLayer* layer = layerOnTop();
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

}  // namespace host
