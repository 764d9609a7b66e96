#include "host/game/GameState.h"

#include <algorithm>
#include <array>
#include <map>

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

int targetOf(const NPC_State* state) {
    return state && state->getWind() ? state->getWind()->getTag() : -1;
}

bool statesLeadAlike(const std::vector<NPC_State*>& states) {
    return std::all_of(states.begin(), states.end(), [&](const NPC_State* state) {
        return targetOf(state) == targetOf(states.front());
    });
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
                                      states.empty() || states.front() == current, npc->isAct(),
                                      npc->getCurrentStateIndex(), statesLeadAlike(states)});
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
    Json::Value indices(Json::objectValue);
    for (int window : state.windows) {
        hotspots[std::to_string(window)] = Json::Value(Json::objectValue);
        indices[std::to_string(window)] = Json::Value(Json::objectValue);
    }
    for (const GameState::Hotspot& hotspot : state.hotspots) {
        hotspots[std::to_string(hotspot.window)][std::to_string(hotspot.tag)] = hotspot.state;
        indices[std::to_string(hotspot.window)][std::to_string(hotspot.tag)] = hotspot.index;
    }
    root["hotspots"] = hotspots;
    // Where each state stands in its hotspot's list: what tells apart two states of one tag.
    root["stateIndex"] = indices;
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

namespace {

// The hotspots whose current state a rule asks for (GameLogic: the tap rules, the item-on-hotspot
// rules and the props a state lays out). Every other hotspot's state is only moved on by a rule
// (the pocket, the talkers, the guard) or by a tap, and read by nothing but the pictures, the
// words and the door of the state.
bool aRuleReadsStateOf(int hotspotTag) {
    switch (hotspotTag) {
        case kNpcDrawer:
        case kNpcClockBack:
        case kNpcSash:
        case kNpcClerk:
        case kNpcWorker:
        case kNpcOldLady:
        case kNpcCubicle:
        case kNpcDoctor:
        case kNpcCabinetTile:
        case kNpcTap:
            return true;
        default:
            return false;
    }
}

// A toggle whose only use is over, given the kinds ever held. The drawer shows the can and the
// screwdriver while open and selected, and a prop is never offered again once held: with both
// held, its state decides nothing more. The sash only lays out the key. The tap only fills the
// remedy, and the filled can is the only use of its water.
bool toggleIsSpent(int hotspotTag, const std::vector<int>& held) {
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

}  // namespace

bool hotspotStateDecidesNothing(const GameState::Hotspot& hotspot, const std::vector<int>& held) {
    // What a hotspot's state can decide: where a tap on it leads (its state's door), and what
    // a rule does that asks for it. The first is read from the loaded content: a hotspot with
    // a state of its own door (a guard whose one answer leads nowhere, say) is always kept,
    // whatever its tag. The second is the rules' own: a hotspot no rule asks about only says
    // the words and shows the picture of its state, so its every state leads to the same
    // futures; one a rule asks about decides nothing more once its use is over. Pictures,
    // sounds and words decide nothing that can happen next (the words are all heard: the
    // explorer taps such a hotspot once for each of its states).
    if (!hotspot.statesAlike)
        return false;
    return !aRuleReadsStateOf(hotspot.tag) || toggleIsSpent(hotspot.tag, held);
}

std::vector<int> tilesAsMet(const std::vector<int>& cells, bool cabinetOpen) {
    if (std::any_of(cells.begin(), cells.end(), [](int cell) { return cell != 0; }))
        return cells;
    const std::array<int, 8>& layout = cabinetOpen ? kSolvedCells : kStartingScramble;
    return {layout.begin(), layout.end()};
}

std::string hotspotStateText(int stateTag, int index) {
    return std::to_string(stateTag) + "#" + std::to_string(index);
}

namespace {

// The tag alone where the index is not known (a state printed before indices were).
std::string savedStateText(int stateTag, const Json::Value& index) {
    return index.isInt() ? hotspotStateText(stateTag, index.asInt()) : std::to_string(stateTag);
}

}  // namespace

void StateDigest::add(std::int64_t value) {
    for (int i = 0; i < 8; ++i) {
        hash_ ^= static_cast<std::uint64_t>(value >> (8 * i)) & 0xff;
        hash_ *= 1099511628211ull;
    }
}

void StateDigest::add(const std::vector<int>& values) {
    add(static_cast<std::int64_t>(values.size()));
    for (int value : values)
        add(value);
}

std::uint64_t unreducedDigest(const GameState& state) {
    StateDigest digest;
    for (int value : {state.base, state.pop, state.mainMenu ? 1 : 0, state.masks,
                      state.cabinet ? 1 : 0, state.tilesLaidOut ? 1 : 0, state.rubbishLeft,
                      state.barOut ? 1 : 0, state.detailOpen ? 1 : 0})
        digest.add(value);
    for (const std::vector<int>* list : {&state.bag, &state.held, &state.windows, &state.boardCells,
                                         &state.rubbishOverRing, &state.lying})
        digest.add(*list);
    digest.add(static_cast<std::int64_t>(state.hotspots.size()));
    for (const GameState::Hotspot& hotspot : state.hotspots)
        for (int value :
             {hotspot.window, hotspot.tag, hotspot.state, hotspot.index, hotspot.active ? 1 : 0})
            digest.add(value);
    return digest.value();
}

Json::Value resumeKey(const Json::Value& stateJson) {
    Json::Value key(Json::objectValue);
    // Kept, since a player would notice each of them changed and the save writes them all:
    // where the player stands (or the main menu), the bag item by item in the bar's order, the
    // masks worn, the cabinet, and the kinds once held (they decide which props are laid out
    // again: a prop is never offered twice).
    for (const char* member : {"base", "pop", "mainMenu", "bag", "held", "masks", "cabinet"})
        key[member] = stateJson[member];
    // Every hotspot's state, by its tag and its place in the hotspot's list (two states may
    // share a tag): the save writes each one, and a resume is compared unreduced, so a state
    // the save loses is found even where the explorer's keys would not tell.
    const Json::Value& indices = stateJson["stateIndex"];
    Json::Value hotspots(Json::objectValue);
    for (const std::string& window : stateJson["hotspots"].getMemberNames()) {
        const Json::Value& states = stateJson["hotspots"][window];
        Json::Value kept(Json::objectValue);
        for (const std::string& tag : states.getMemberNames())
            kept[tag] = savedStateText(states[tag].asInt(), indices[window][tag]);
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
