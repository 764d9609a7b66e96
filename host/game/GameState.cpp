#include "host/game/GameState.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "CommunicateLayer.h"
#include "ContentTags.h"
#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "GameScene.h"
#include "NPC.h"
#include "PopupLayer.h"
#include "PropsParser.h"
#include "ToolItem.h"
#include "ToolLayer.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "host/game/GameScriptCommands.h"
#include "host/game/WorldKey.h"
#include "host/script/ScriptText.h"

namespace host {

namespace {

bool mainMenuShows() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByTag(GameDirector::kMainMenuTag) != nullptr;
}

void readBar(GameState& state, ToolLayer* bar) {
    if (!bar)
        return;
    for (ToolItem* item : bar->getPackageItems().snapshot())
        state.bag.push_back(item->getType());
    for (int kind = 0; kind < kPropsKindCount; ++kind)
        if (bar->isPropsPickedUp(static_cast<PropsType>(kind)))
            state.held.push_back(kind);
    state.barOut = bar->isBarShowing();
    state.detailOpen = bar->isItemDetailShowing();
}

void readHotspots(GameState& state) {
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    for (int windTag : factory->getLoadedGameWindTagVec()) {
        GameWind* wind = factory->getGameWind(windTag);
        if (!wind)
            continue;
        state.windows.push_back(windTag);
        for (NPC* npc : wind->getNPCs()) {
            NPC_State* current = npc ? npc->getCurrentState() : nullptr;
            if (!current)
                continue;
            const std::vector<NPC_State*> states = npc->getMyStateVec();
            state.hotspots.push_back({windTag, npc->getTag(), current->getTag(),
                                      states.empty() || states.front() == current, npc->isAct()});
        }
    }
}

void readRules(GameState& state) {
    state.masks = GameLogic::getUsedMaskNum();
    state.cabinet = GameLogic::isChessBoard4Opened();
    GameLogic* logic = GameLogic::getLogic();
    for (int cell : logic->getChessboard().cells())
        state.boardCells.push_back(cell);
    state.tilesLaidOut = GameLogic::getLaidOutChessboardCells().has_value();
    const std::vector<engine::Node*> pieces = logic->getTrashList().snapshot();
    state.rubbishLeft = static_cast<int>(pieces.size());
    // A tap or a drag takes the first piece of the list under the finger, and the ring comes
    // last: the pieces over the ring decide what a move there takes.
    if (const engine::Sprite* ring = logic->getRingSprite())
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i] != ring && pieces[i]->getBoundingBox().containsPoint(ring->getPosition()))
                state.rubbishOverRing.push_back(static_cast<int>(i));
}

void readLyingProps(GameState& state, PopupLayer* layer) {
    if (!layer)
        return;
    for (int kind = 0; kind < kPropsKindCount; ++kind) {
        engine::Sprite* picture = layer->getCreatedProps(static_cast<PropsType>(kind));
        if (picture && picture->isVisible())
            state.lying.push_back(kind);
    }
}

using namespace ContentTags;

// The locker's tiles solved (tile 1 to 8 on cells 1 to 8).
constexpr std::array<int, 8> kSolvedCells = {1, 2, 3, 4, 5, 6, 7, 8};

bool contains(const std::vector<int>& kinds, int kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

std::vector<int> kindsByName(const Json::Value& names) {
    std::vector<int> kinds;
    for (const Json::Value& name : names)
        if (const std::optional<int> kind = propsKindByName(name.asString()))
            kinds.push_back(*kind);
    return kinds;
}

std::vector<int> intsOf(const Json::Value& array) {
    std::vector<int> values;
    for (const Json::Value& value : array)
        values.push_back(value.asInt());
    return values;
}

Json::Value kindNames(const std::vector<int>& kinds) {
    Json::Value names(Json::arrayValue);
    for (int kind : kinds) {
        const std::string name = propsKindName(kind);
        names.append(name.empty() ? "kind " + std::to_string(kind) : name);
    }
    return names;
}

}  // namespace

GameState GameState::capture() {
    GameState state;
    GameDirector* director = GameDirector::getDirector();
    state.base = director->getCurrentBaseGameWindTag();
    state.pop = director->getCurrentPopGameWindTag();
    state.mainMenu = mainMenuShows();
    readBar(state, director->getToolLayer());
    readHotspots(state);
    readRules(state);
    readLyingProps(state, layerOnTop());
    CommunicateLayer* messages = director->getCommunicateLayer();
    if (messages && messages->isShowing())
        state.message = messages->getText();
    return state;
}

Json::Value stateJson(const GameState& state) {
    Json::Value root(Json::objectValue);
    root["base"] = state.base;
    root["pop"] = state.pop;
    root["mainMenu"] = state.mainMenu;
    root["bag"] = kindNames(state.bag);
    root["held"] = kindNames(state.held);
    Json::Value hotspots(Json::objectValue);
    for (int window : state.windows)
        hotspots[std::to_string(window)] = Json::Value(Json::objectValue);
    for (const GameState::Hotspot& hotspot : state.hotspots)
        hotspots[std::to_string(hotspot.window)][std::to_string(hotspot.tag)] = hotspot.state;
    root["hotspots"] = hotspots;
    root["masks"] = state.masks;
    root["cabinet"] = state.cabinet;
    // A board not yet laid out in this game reads as all 0.
    Json::Value tiles(Json::arrayValue);
    for (int cell : state.boardCells)
        tiles.append(state.tilesLaidOut ? cell : 0);
    root["tiles"] = tiles;
    root["rubbish"] = state.rubbishLeft;
    root["lying"] = kindNames(state.lying);
    root["barOut"] = state.barOut;
    root["detail"] = state.detailOpen;
    root["message"] = state.message;
    return root;
}

bool hotspotOnlyTalks(int hotspotTag) {
    // The old patient, the nurse and the boy go through their hints in turn and the gate guard
    // is set to the answer that fits before anyone reads his state (canSwapScene); none of their
    // states leads anywhere the others do not, and no rule asks which one is current.
    return hotspotTag == kNpcOldPatient || hotspotTag == kNpcNurse || hotspotTag == kNpcBoy ||
           hotspotTag == kNpcGuard;
}

bool hotspotIsSpent(int hotspotTag, const std::vector<int>& held) {
    // The drawer shows the can and the screwdriver while open and selected, and a prop is never
    // offered again once held: with both held, open or shut and selected or not decide nothing.
    // The sash only lays out the key. The tap only fills the remedy, and the filled can is the
    // only use of its water.
    switch (hotspotTag) {
        case kNpcDrawer:
            return contains(held, Props_Wanglaoji) && contains(held, Props_Screwdriver);
        case kNpcSash:
            return contains(held, Props_Key);
        case kNpcTap:
            return contains(held, Props_Wanglaoji_Ban_Water);
        default:
            return false;
    }
}

std::vector<int> tilesAsMet(const std::vector<int>& cells, bool cabinetOpen) {
    if (std::any_of(cells.begin(), cells.end(), [](int cell) { return cell != 0; }))
        return cells;
    const std::array<int, 8>& layout = cabinetOpen ? kSolvedCells : kStartingScramble;
    return {layout.begin(), layout.end()};
}

Json::Value resumeKey(const Json::Value& stateJson) {
    Json::Value key(Json::objectValue);
    // Kept, since a player would notice each of them changed and the save writes them all:
    // where the player stands (or the main menu), the bag item by item in the bar's order, the
    // masks worn, the cabinet, and the kinds once held (they decide which props are laid out
    // again: a prop is never offered twice).
    for (const char* member : {"base", "pop", "mainMenu", "bag", "held", "masks", "cabinet"})
        key[member] = stateJson[member];
    // Every hotspot's state but those that decide nothing, which the save does not promise to
    // keep: the ones that only choose their words (they start their words again), and toggles
    // whose use is over.
    const std::vector<int> held = kindsByName(stateJson["held"]);
    Json::Value hotspots(Json::objectValue);
    for (const std::string& window : stateJson["hotspots"].getMemberNames()) {
        const Json::Value& states = stateJson["hotspots"][window];
        Json::Value kept(Json::objectValue);
        for (const std::string& tag : states.getMemberNames())
            if (!hotspotOnlyTalks(std::stoi(tag)) && !hotspotIsSpent(std::stoi(tag), held))
                kept[tag] = states[tag];
        hotspots[window] = kept;
    }
    key["hotspots"] = hotspots;
    // A board never laid out and one standing in the layout it would get are the same board.
    Json::Value tiles(Json::arrayValue);
    for (int cell : tilesAsMet(intsOf(stateJson["tiles"]), stateJson["cabinet"].asBool()))
        tiles.append(cell);
    key["tiles"] = tiles;
    // The trash can lays its rubbish out afresh at every opening, so where a piece lies lasts
    // only for the visit; what lasts while it shows is how many pieces are left.
    if (stateJson["pop"].asInt() == ContentTags::kWindTrashCan)
        key["rubbish"] = stateJson["rubbish"];
    // Left out: the props lying in sight (rebuilt from the hotspots and the kinds once held
    // when the window opens again), the bar folded out, an open detail panel (a resumed game
    // starts with both closed) and the message, which passes.
    return key;
}

std::vector<std::string> recordingExpectations(const GameState& state) {
    std::vector<std::string> lines;
    if (state.mainMenu) {
        lines.push_back("expect-main-menu");
    } else {
        lines.push_back(ScriptText::expectWindow(state.base));
        lines.push_back(ScriptText::expectPop(state.pop));
    }
    std::map<std::string, int> counts;
    for (int kind : state.bag) {
        const std::string name = propsKindName(kind);
        if (!name.empty())
            ++counts[name];
    }
    for (const auto& [name, count] : counts)
        lines.push_back(ScriptText::expectItem(name, count));
    // A hotspot still in its first state is where any replay starts from too.
    for (const GameState::Hotspot& hotspot : state.hotspots)
        if (!hotspot.inFirstState)
            lines.push_back(ScriptText::expectState(hotspot.tag, std::to_string(hotspot.state),
                                                    hotspot.window));
    lines.push_back(ScriptText::expectUsedMasks(state.masks));
    return lines;
}

std::string compactJson(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

}  // namespace host
