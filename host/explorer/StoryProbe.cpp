#include "StoryProbe.h"

#include <algorithm>
#include <map>
#include <set>

#include "CommunicateLayer.h"
#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "GameScene.h"
#include "GameScriptCommands.h"
#include "NPC.h"
#include "PopupLayer.h"
#include "ToolItem.h"
#include "ToolLayer.h"
#include "engine/sprite.h"

namespace host::explorer {

namespace {

constexpr int kKindCount = 18;
constexpr int kLockerWindow = 1100007;
constexpr int kTrashCanWindow = 1100006;

// Hotspots whose activity (the one selected last in their window) a rule reads: the drawer
// shows its can and screwdriver only while selected, the clock back takes the screwdriver only
// while selected. Everywhere else activity only picks the hotspot's picture, so the key leaves
// it out: two states differing only there offer the same actions with the same outcomes.
bool activityMatters(int hotspotTag) {
    return hotspotTag == 3000003 || hotspotTag == 3000004;
}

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
            if (!npc || !npc->getCurrentState() || StoryProbe::isTalkOnly(npc->getTag()))
                continue;
            Json::Value state = npc->getCurrentState()->getTag();
            if (withActivity && activityMatters(npc->getTag()))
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
    Json::Value tiles(Json::arrayValue);
    const Chessboard& board = GameLogic::getLogic()->getChessboard();
    for (int i = 0; i < Chessboard::kTileCount; ++i)
        tiles.append(board.getItem(i).id);
    key["tiles"] = tiles;
    // The rubbish in the trash can is laid out afresh at every opening, so where a piece lies
    // lasts only for the visit; what lasts is whether the ring can still be picked up.
    if (director->getCurrentPopGameWindTag() == kTrashCanWindow)
        key["rubbish"] = static_cast<int>(GameLogic::getLogic()->getTrashList().size());
    return key;
}

Json::Value StoryProbe::stateKey() {
    Json::Value key = persistentKey();
    key["hotspots"] = hotspotKey(true);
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

std::vector<PlayerAction> StoryProbe::listActions() {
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
    for (NPC* npc : wind->getNPCs())
        if (npc)
            actions.push_back({"tap-hotspot " + std::to_string(npc->getTag()), true});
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
        actions.push_back({"use-item " + name, true});
        for (NPC* npc : wind->getNPCs())
            if (npc)
                actions.push_back(
                    {"drag-item " + name + " to-hotspot " + std::to_string(npc->getTag()), true});
        for (int other : distinct) {
            const bool two = std::count(kinds.begin(), kinds.end(), other) > 1;
            if (other != kind || two)
                actions.push_back({"drag-item " + name + " to-item " + propsKindName(other), true});
        }
    }
    return actions;
}

}  // namespace host::explorer
