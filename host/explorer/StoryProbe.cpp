#include "host/explorer/StoryProbe.h"

#include <algorithm>
#include <map>
#include <set>

#include "CommunicateLayer.h"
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

namespace host::explorer {

namespace {

constexpr int kKindCount = 18;
constexpr int kLockerWindow = 1100007;
constexpr int kTrashCanWindow = 1100006;
// Where the tiles of the locker stand at their first layout (by tile, 1 to 8).
constexpr int kScrambledCells[] = {7, 3, 5, 8, 4, 2, 1, 9};
constexpr int kSolvedCells[] = {1, 2, 3, 4, 5, 6, 7, 8};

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

// Hotspot states that can no longer change what happens: a toggle whose only use is over. The
// drawer shows the can and the screwdriver while open and selected, and a prop is never offered
// again once held: with both held, open or shut and selected or not decide nothing. The sash
// only lays out the key. The tap only fills the remedy, and the filled can is the only use of
// its water. Leaving these out merges states that differ in nothing a player can still do.
bool isSpent(int hotspotTag) {
    switch (hotspotTag) {
        case 3000003:
            return everHeld(Props_Wanglaoji) && everHeld(Props_Screwdriver);
        case 3000006:
            return everHeld(Props_Key);
        case 4000008:
            return everHeld(Props_Wanglaoji_Ban_Water);
        default:
            return false;
    }
}

// Whether a hotspot's selection (the one selected last in its window) can decide anything. Only
// two rules read one; everywhere else it only picks the hotspot's picture, so two states that
// differ only there offer the same actions with the same outcomes.
// The clock back takes the screwdriver only while selected, but an item dropped on a hotspot
// selects it before any rule reads it, and the note behind the panel is laid out whenever the
// panel is open: its selection decides nothing. A shut drawer shows nothing, selected or not,
// and the tap that opens it also selects it; an open one shows its can and screwdriver only
// while selected.
bool activityCounts(NPC* npc) {
    return npc->getTag() == 3000003 && npc->getCurrentState()->getTag() == 5000001;
}

Json::Value hotspotKey(bool withActivity) {
    Json::Value windows(Json::objectValue);
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    std::vector<int> tags = factory->getLoadedGameWindTagVec();
    std::sort(tags.begin(), tags.end());
    for (int windTag : tags) {
        GameWind* wind = factory->getGameWind(windTag);
        if (!wind)
            continue;
        Json::Value states(Json::objectValue);
        for (NPC* npc : wind->getNPCs()) {
            if (!npc || !npc->getCurrentState() || StoryProbe::isTalkOnly(npc->getTag()) ||
                isSpent(npc->getTag()))
                continue;
            Json::Value state = npc->getCurrentState()->getTag();
            if (withActivity && activityCounts(npc))
                state =
                    std::to_string(npc->getCurrentState()->getTag()) + (npc->isAct() ? "*" : "");
            states[std::to_string(npc->getTag())] = state;
        }
        windows[std::to_string(windTag)] = states;
    }
    return windows;
}

// Pictures that lie in the window on screen and can be picked up. Props of other windows are
// rebuilt from the hotspot states and the ever-held kinds when their window opens again.
Json::Value lyingProps() {
    Json::Value kinds(Json::arrayValue);
    PopupLayer* layer = topLayer();
    if (!layer)
        return kinds;
    for (int kind = 0; kind < kKindCount; ++kind) {
        engine::Sprite* picture = layer->getCreatedProps(static_cast<PropsType>(kind));
        if (picture && picture->isVisible())
            kinds.append(kind);
    }
    return kinds;
}

// The rubbish as far as a player's moves there can tell: how many pieces are left, and which
// of them cover the ring (a tap or a drag takes the first piece of the list under the finger,
// and the ring comes last). Every move the explorer makes in the trash can starts on the ring.
Json::Value rubbishLayout() {
    Json::Value layout(Json::objectValue);
    const GameLogic* logic = GameLogic::getLogic();
    const std::vector<engine::Node*> pieces = logic->getTrashList().snapshot();
    layout["left"] = static_cast<int>(pieces.size());
    Json::Value covering(Json::arrayValue);
    if (const engine::Sprite* ring = logic->getRingSprite())
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i] != ring && pieces[i]->getBoundingBox().containsPoint(ring->getPosition()))
                covering.append(static_cast<int>(i));
    layout["overRing"] = covering;
    return layout;
}

}  // namespace

bool StoryProbe::isTalkOnly(int hotspotTag) {
    // The old patient, the nurse and the boy go through their hints in turn and the gate guard
    // is set to the answer that fits before anyone reads his state (canSwapScene); none of their
    // states leads anywhere the others do not, and no rule asks which one is current.
    return hotspotTag == 4100009 || hotspotTag == 4100010 || hotspotTag == 4100011 ||
           hotspotTag == 4100001;
}

Json::Value StoryProbe::persistentKey() {
    Json::Value key(Json::objectValue);
    GameDirector* director = GameDirector::getDirector();
    key["base"] = director->getCurrentBaseGameWindTag();
    key["pop"] = director->getCurrentPopGameWindTag();
    // A resumed game selects no hotspot: the player taps the drawer or the clock back again,
    // which selects it without changing its state, so the save need not keep activity.
    // Toggles whose use is over (isSpent) are left out as well: no path needs to reproduce
    // them, since they decide nothing.
    key["hotspots"] = hotspotKey(false);
    Json::Value bag(Json::arrayValue);
    for (int kind : carriedKinds())
        bag.append(kind);
    // The bar's order is left out: every command finds an item by its kind.
    key["bag"] = bag;
    // Kinds once held decide which props are laid out again (a prop is never offered twice).
    Json::Value held(Json::arrayValue);
    if (ToolLayer* bar = director->getToolLayer())
        for (int kind = 0; kind < kKindCount; ++kind)
            if (bar->isPropsPickedUp(static_cast<PropsType>(kind)))
                held.append(kind);
    key["held"] = held;
    key["masks"] = GameLogic::getUsedMaskNum();
    key["cabinet"] = GameLogic::isChessBoard4Opened();
    // A board never laid out is laid out scrambled the first time, or solved once the cabinet
    // is open: the same as a board standing in that arrangement.
    Json::Value tiles(Json::arrayValue);
    const Chessboard& board = GameLogic::getLogic()->getChessboard();
    bool built = false;
    for (int i = 0; i < Chessboard::kTileCount; ++i) {
        tiles.append(board.getItem(i).id);
        built = built || board.getItem(i).id != 0;
    }
    if (!built) {
        tiles = Json::Value(Json::arrayValue);
        for (int cell : GameLogic::isChessBoard4Opened() ? kSolvedCells : kScrambledCells)
            tiles.append(cell);
    }
    key["tiles"] = tiles;
    // The rubbish in the trash can is laid out afresh at every opening, so where a piece lies
    // lasts only for the visit; what lasts is whether the ring can still be picked up.
    if (director->getCurrentPopGameWindTag() == kTrashCanWindow)
        key["rubbish"] = static_cast<int>(GameLogic::getLogic()->getTrashList().size());
    return key;
}

Json::Value StoryProbe::worldKey() {
    Json::Value key = persistentKey();
    // Where the player stands is left out: walking between windows changes nothing else, so
    // every window of a world can be reached from every other (the coordinator checks this:
    // ways that do not lead back split a world into parts of its own).
    key.removeMember("base");
    key.removeMember("pop");
    key.removeMember("rubbish");
    key["hotspots"] = hotspotKey(true);
    return key;
}

Json::Value StoryProbe::stateKey() {
    Json::Value key = worldKey();
    GameDirector* director = GameDirector::getDirector();
    key["base"] = director->getCurrentBaseGameWindTag();
    key["pop"] = director->getCurrentPopGameWindTag();
    if (director->getCurrentPopGameWindTag() == kTrashCanWindow)
        key["rubbish"] = rubbishLayout();
    // Which props lie in the window on screen follows from the states, the activity and the
    // kinds once held when the window is built again, so a save need not keep it; on screen it
    // decides what a tap picks up.
    key["lying"] = lyingProps();
    ToolLayer* bar = GameDirector::getDirector()->getToolLayer();
    // The bar folded out covers part of the room, and a detail panel takes the next tap.
    key["barOut"] = bar && bar->isBarShowing();
    key["detail"] = bar && bar->isItemDetailShowing();
    // The message text is left out: it changes nothing that can happen next.
    return key;
}

std::string StoryProbe::compact(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

bool StoryProbe::isBarOut() {
    ToolLayer* bar = GameDirector::getDirector()->getToolLayer();
    return bar && bar->isBarShowing();
}

std::string StoryProbe::messageShown() {
    CommunicateLayer* messages = GameDirector::getDirector()->getCommunicateLayer();
    return messages && messages->isShowing() ? messages->getText() : std::string();
}

std::vector<std::string> StoryProbe::enteredStates() {
    std::vector<std::string> found;
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    for (int windTag : factory->getLoadedGameWindTagVec()) {
        GameWind* wind = factory->getGameWind(windTag);
        if (!wind)
            continue;
        for (NPC* npc : wind->getNPCs())
            if (npc && npc->getCurrentState())
                found.push_back(std::to_string(windTag) + "/" + std::to_string(npc->getTag()) +
                                "/" + std::to_string(npc->getCurrentState()->getTag()));
    }
    return found;
}

bool StoryProbe::waitsForATap(int hotspotTag, int stateTag) {
    // The clerk, the worker, the old lady, the cubicle and the doctor only say their first words
    // until tapped (and the doctor again once the fee is paid): a tap moves them to their next
    // state, and an item handed to them before that only brings those words back. Waking them
    // earlier or later changes nothing else.
    constexpr int kIdle = 6000001;
    constexpr int kDoctorRegistered = 6000002;
    switch (hotspotTag) {
        case 4000001:
        case 4000002:
        case 4000003:
        case 4000004:
            return stateTag == kIdle;
        case 4000005:
            return stateTag == kIdle || stateTag == kDoctorRegistered;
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
    for (int kind = 0; kind < kKindCount && wind->getTag() != kTrashCanWindow; ++kind) {
        engine::Sprite* picture = layer->getCreatedProps(static_cast<PropsType>(kind));
        if (picture && picture->isVisible() && !everHeld(static_cast<PropsType>(kind)))
            found.push_back("tap-prop " + propsKindName(kind));
    }
    for (NPC* npc : wind->getNPCs())
        if (npc && npc->getCurrentState() &&
            waitsForATap(npc->getTag(), npc->getCurrentState()->getTag()))
            found.push_back("tap-hotspot " + std::to_string(npc->getTag()));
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
    if (wind->getTag() == kTrashCanWindow && !GameLogic::getLogic()->getTrashList().empty())
        actions.push_back({"drag-local 354 260 620 480\ndrag-local 354 260 620 100", true});
    // A hotspot that only talks says its next words at every tap, and its state is not part
    // of the key: a tap for each of its states lets every one of them be heard.
    for (NPC* npc : wind->getNPCs()) {
        if (!npc)
            continue;
        const std::size_t taps = isTalkOnly(npc->getTag()) ? npc->getMyStateVec().size() : 1;
        for (std::size_t i = 0; i < std::max<std::size_t>(taps, 1); ++i)
            actions.push_back({"tap-hotspot " + std::to_string(npc->getTag()), true});
    }
    for (int kind = 0; kind < kKindCount; ++kind) {
        engine::Sprite* picture = layer->getCreatedProps(static_cast<PropsType>(kind));
        if (picture && picture->isVisible())
            actions.push_back({"tap-prop " + propsKindName(kind), true});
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
