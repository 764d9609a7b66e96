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

// A hotspot as the keys keep it: its state and place, and its selection where that counts.
struct KeptHotspot {
    int window = 0;
    int tag = 0;
    int state = 0;
    int index = 0;
    bool selected = false;
};

// The one reduction of the hotspots, which worldKey writes and worldDigest hashes: hotspots whose
// state the content and the rules prove to decide nothing are left out
// (hotspotStateDecidesNothing); the drawer's selection is kept where it can decide something.
std::vector<KeptHotspot> keptHotspots(const GameState& state) {
    std::vector<KeptHotspot> kept;
    for (const GameState::Hotspot& hotspot : state.hotspots)
        if (!hotspotStateDecidesNothing(hotspot, state.held))
            kept.push_back({hotspot.window, hotspot.tag, hotspot.state, hotspot.index,
                            activityCounts(hotspot) && hotspot.active});
    return kept;
}

Json::Value hotspotKey(const GameState& state) {
    Json::Value windows(Json::objectValue);
    for (int window : state.windows)
        windows[std::to_string(window)] = Json::Value(Json::objectValue);
    for (const KeptHotspot& hotspot : keptHotspots(state))
        windows[std::to_string(hotspot.window)][std::to_string(hotspot.tag)] =
            hotspotStateText(hotspot.state, hotspot.index) + (hotspot.selected ? "*" : "");
    return windows;
}

// The bar's order is left out: every command finds an item by its kind.
std::vector<int> bagByKind(const GameState& state) {
    std::vector<int> bag = state.bag;
    std::sort(bag.begin(), bag.end());
    return bag;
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
    key["hotspots"] = hotspotKey(state);
    key["bag"] = jsonInts(bagByKind(state), false);
    // Kinds once held decide which props are laid out again (a prop is never offered twice).
    key["held"] = jsonInts(state.held, false);
    key["masks"] = state.masks;
    key["cabinet"] = state.cabinet;
    key["tiles"] = jsonInts(tilesAsMet(state.boardCells, state.cabinet), false);
    return key;
}

void addWorldDigest(const GameState& state, StateDigest& digest) {
    // The members of worldKey, in its order; its windows are an object, in name order.
    std::vector<int> windows = state.windows;
    std::sort(windows.begin(), windows.end());
    digest.add(windows);
    const std::vector<KeptHotspot> kept = keptHotspots(state);
    digest.add(static_cast<std::int64_t>(kept.size()));
    for (const KeptHotspot& hotspot : kept)
        for (int value :
             {hotspot.window, hotspot.tag, hotspot.state, hotspot.index, hotspot.selected ? 1 : 0})
            digest.add(value);
    digest.add(bagByKind(state));
    digest.add(state.held);
    digest.add(state.masks);
    digest.add(state.cabinet ? 1 : 0);
    digest.add(tilesAsMet(state.boardCells, state.cabinet));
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

namespace {

int doorOf(const NPC_State* state) {
    return state && state->getWind() ? state->getWind()->getTag() : -1;
}

// Whether something in the window can take a prop lying there away before it is picked up,
// read from the window's hotspots as the content loaded them. Props laid out by the window
// itself (the pillow's mask, the trousers' mask, the washroom bin's note) go only when picked
// up. The clock back's note lies while the back is open, and only the note's own pick-up moves
// the back on. The sash goes round its states at every tap and lays the key out again whenever
// it opens. The drawer lays out the can and the screwdriver while open and selected, and a tap
// moves it on to its next state without going round: in its last state a tap leaves it open
// and selects it again, so whatever else deselected it, the props come back; in any earlier
// state the next tap may take them for good. Each of the three clears every prop of its window
// when it changes, so with two of them in one window, or one in a window that lays out props of
// its own, one may take away what the other laid out.
bool propsCanBeLost(const GameWind& wind) {
    int clearing = 0;
    for (const NPC* npc : wind.getNPCs()) {
        if (!npc || !npc->getCurrentState())
            continue;
        const int tag = npc->getTag();
        if (tag != kNpcDrawer && tag != kNpcClockBack && tag != kNpcSash)
            continue;
        ++clearing;
        const std::vector<NPC_State*> states = npc->getMyStateVec();
        if (tag == kNpcDrawer && (states.empty() || npc->getCurrentState() != states.back()))
            return true;
    }
    const int window = wind.getTag();
    const bool laysOutItsOwn =
        window == kWindPillow || window == kWindTrousers || window == kWindWashroomBin;
    return clearing > 1 || (clearing == 1 && laysOutItsOwn);
}

// Waking a hotspot is taken first only where the content shows it changes nothing but the
// words: the state it wakes into leads where the waiting one does (a door that only the
// waiting state had would be lost by waking it first).
bool wakingKeepsTheWay(const NPC& npc) {
    const std::vector<NPC_State*> states = npc.getMyStateVec();
    const std::size_t next = static_cast<std::size_t>(npc.getCurrentStateIndex()) + 1;
    return next < states.size() && doorOf(states[next]) == doorOf(npc.getCurrentState());
}

}  // namespace

std::vector<std::string> eagerSteps() {
    std::vector<std::string> found;
    PopupLayer* layer = layerOnTop();
    GameWind* wind = layer ? layer->getGameWind() : nullptr;
    if (!wind)
        return found;
    // The ring in the trash can lies under the rubbish: whether a tap reaches it depends on
    // where the pieces lie, which lasts only for the visit. It is left to the trash can's own
    // moves.
    const bool propsStay = wind->getTag() != kWindTrashCan && !propsCanBeLost(*wind);
    for (int kind = 0; kind < kPropsKindCount && propsStay; ++kind) {
        engine::Sprite* picture = layer->getCreatedProps(static_cast<PropsType>(kind));
        if (picture && picture->isVisible() && !everHeld(static_cast<PropsType>(kind)))
            found.push_back(ScriptText::tapProp(propsKindName(kind)));
    }
    for (NPC* npc : wind->getNPCs())
        if (npc && npc->getCurrentState() &&
            waitsForATap(npc->getTag(), npc->getCurrentState()->getTag()) &&
            wakingKeepsTheWay(*npc))
            found.push_back(ScriptText::tapHotspot(npc->getTag()));
    return found;
}

}  // namespace host
