#include "host/game/HintTable.h"

#include <json/json.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "CommunicateLayer.h"
#include "ContentTags.h"
#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "LanguageTexts.h"
#include "NPC.h"
#include "ResourcePathManager.h"
#include "ToolLayer.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "host/core/Host.h"
#include "host/explorer/TileBoardSolver.h"
#include "host/game/GameScriptCommands.h"
#include "host/game/GameState.h"
#include "host/game/PlayerWords.h"
#include "host/game/WorldKey.h"
#include "host/script/ScriptContext.h"
#include "host/script/ScriptParser.h"
#include "host/script/ScriptText.h"

#ifndef EMBERVALE_DEFAULT_RESOURCES
#define EMBERVALE_DEFAULT_RESOURCES "Resources"
#endif

namespace host {

namespace {

constexpr int kHintKey = 'h';

void showInMessageBar(const std::string& text) {
    engine::log("Hint: %s", text.c_str());
    // The player asked: the hint comes before the lines still waiting for their turn.
    if (CommunicateLayer* bar = GameDirector::getDirector()->getCommunicateLayer())
        bar->setTextNext(text);
}

int windowOnTop() {
    GameDirector* director = GameDirector::getDirector();
    return director->getCurrentPopGameWindTag() != -1 ? director->getCurrentPopGameWindTag()
                                                      : director->getCurrentBaseGameWindTag();
}

// The windows a player can walk to from the base window on screen, nearest first (by doors as
// their hotspots stand now, in the windows' file order), each with the first door on the way
// (empty for the base window itself).
std::vector<std::pair<int, std::string>> windowsInWalkingReach() {
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    const int start = GameDirector::getDirector()->getCurrentBaseGameWindTag();
    std::vector<std::pair<int, std::string>> reach{{start, ""}};
    std::set<int> seen{start};
    for (std::size_t next = 0; next < reach.size(); ++next) {
        const auto [at, door] = reach[next];
        const GameWind* wind = factory->getGameWind(at);
        for (NPC* npc : wind ? wind->getNPCs() : std::vector<NPC*>{}) {
            const GameWind* to =
                npc && npc->getCurrentState() ? npc->getCurrentState()->getWind() : nullptr;
            if (!to || !seen.insert(to->getTag()).second)
                continue;
            reach.emplace_back(to->getTag(),
                               next == 0 ? ScriptText::tapHotspot(npc->getTag()) : door);
        }
    }
    return reach;
}

// The first move towards `room` from the window on top: a step back from a close-up that is not
// it, or the first door of a shortest way to it.
std::optional<std::string> wayTowards(int room) {
    if (GameDirector::getDirector()->getCurrentPopGameWindTag() != -1)
        return std::string("close-pop");
    for (const auto& [window, door] : windowsInWalkingReach())
        if (window == room && !door.empty())
            return door;
    return std::nullopt;
}

}  // namespace

bool HintTable::load(const std::string& path) {
    steps_.clear();
    problem_.clear();
    // The names the steps are told by: the content the table ships in.
    const std::string root = std::filesystem::path(path).parent_path().string();
    english_ = ContentNames::read(root, Language::English);
    chinese_ = ContentNames::read(root, Language::Chinese);
    std::ifstream in(path);
    if (!in) {
        problem_ = path + " is missing";
        return false;
    }
    Json::Value table;
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!Json::parseFromStream(builder, in, &table, &errors) || !table.isObject()) {
        problem_ = path + " is not a hint table: " + errors;
    } else if (!table.isMember("format") && !table.empty() &&
               table[table.getMemberNames().front()].isString()) {
        problem_ = path +
                   " holds hints in words of the first format, which cannot be told in another "
                   "language or followed: write it again with scripts/explore --ship";
    } else if (table["format"] != kFormat || !table["hints"].isObject()) {
        const Json::Value& format = table["format"];
        problem_ = path + " is a hint table of format " +
                   (format.isInt() ? std::to_string(format.asInt()) : std::string("unknown")) +
                   "; this game reads format " + std::to_string(kFormat);
    }
    if (!problem_.empty()) {
        engine::log("Error : HintTable::load --> %s", problem_.c_str());
        return false;
    }
    for (const std::string& key : table["hints"].getMemberNames())
        if (std::optional<HintStep> step = HintStep::fromJson(table["hints"][key]))
            steps_[key] = *step;
    return true;
}

Json::Value HintTable::tableJson(const std::map<std::string, HintStep>& steps) {
    Json::Value table(Json::objectValue);
    table["format"] = kFormat;
    Json::Value hints(Json::objectValue);
    for (const auto& [key, step] : steps)
        hints[key] = step.toJson();
    table["hints"] = hints;
    return table;
}

std::string HintTable::contentRoot(const std::string& resourcesDir) {
    return resourcesDir.empty() ? EMBERVALE_DEFAULT_RESOURCES : resourcesDir;
}

std::string HintTable::pathFor(const std::string& resourcesDir) {
    return contentRoot(resourcesDir) + "/" + kFileName;
}

std::string HintTable::worldHash(const std::string& compactWorldKey) {
    // FNV-1a: the table holds a short stable name for every world, not the worlds themselves.
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : compactWorldKey) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string HintTable::lookupKey() {
    return worldHash(compactJson(worldKey(GameState::capture())));
}

namespace {

// An open drawer shows its can and screwdriver only while selected, and a player may have
// selected something else in its close-up since: a tap on the drawer (it stays open) lays them
// out again. Every other selection decides nothing (WorldKey.cpp).
std::optional<int> hotspotToSelect(const GameWind& wind) {
    const NPC* drawer = wind.getNPC(ContentTags::kNpcDrawer);
    if (!drawer || drawer->isAct() || !drawer->getCurrentState() ||
        drawer->getCurrentState()->getTag() != ContentTags::kStateDrawerOpen)
        return std::nullopt;
    ToolLayer* bar = GameDirector::getDirector()->getToolLayer();
    for (PropsType kind : {Props_Wanglaoji, Props_Screwdriver})
        if (bar && !bar->isPropsPickedUp(kind))
            return ContentTags::kNpcDrawer;
    return std::nullopt;
}

}  // namespace

std::vector<HintStep> HintTable::pendingEagerSteps() {
    std::vector<HintStep> steps;
    const int onTop = windowOnTop();
    for (const std::string& action : eagerSteps())
        steps.push_back(HintStep::of(action, onTop));
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    if (const GameWind* wind = factory->getGameWind(onTop))
        if (const std::optional<int> select = hotspotToSelect(*wind))
            steps.push_back(HintStep::of(ScriptText::tapHotspot(*select), onTop));
    for (const auto& [windTag, door] : windowsInWalkingReach()) {
        const GameWind* wind = factory->getGameWind(windTag);
        if (!wind || windTag == onTop)
            continue;
        for (PropsType kind : GameLogic::propsLaidOutIn(wind))
            steps.push_back(HintStep::of(ScriptText::tapProp(propsKindName(kind)), windTag));
        if (const std::optional<int> select = hotspotToSelect(*wind))
            steps.push_back(HintStep::of(ScriptText::tapHotspot(*select), windTag));
        for (NPC* npc : wind->getNPCs())
            if (npc && npc->getCurrentState() &&
                waitsForATap(npc->getTag(), npc->getCurrentState()->getTag()))
                steps.push_back(HintStep::of(ScriptText::tapHotspot(npc->getTag()), windTag));
    }
    return steps;
}

namespace {

// The ring in the trash can is picked up once the rubbish over it is moved aside. The explorer
// counts those moves as walking within a world (where a piece lies lasts only for the visit),
// so its step there is the pick-up; a player in front of covered rubbish is told to move it
// first: a piece dragged from over the ring to the can's empty corner.
HintStep uncoveredInTheTrashCan(HintStep step) {
    constexpr float kCornerX = 620.f;
    constexpr float kCornerY = 480.f;
    if (step.kind != HintStep::Kind::PickUp || step.room != ContentTags::kWindTrashCan ||
        windowOnTop() != ContentTags::kWindTrashCan)
        return step;
    const engine::Sprite* ring = GameLogic::getLogic()->getRingSprite();
    if (!ring || GameState::capture().rubbishOverRing.empty())
        return step;
    const engine::Vec2 at = ring->getPosition();
    std::ostringstream drag;
    drag << "drag-local " << at.x << " " << at.y << " " << kCornerX << " " << kCornerY;
    return HintStep::of(drag.str(), step.room);
}

}  // namespace

std::optional<HintStep> HintTable::stepForGameOnScreen() const {
    // Why this answers in every state a player can reach that still leads to the ending:
    // the explorer keys its worlds by everything but where the player stands, and from every
    // world it reaches it takes every action, except that a world with an eager step open
    // (a prop lying in a window in walking reach, someone there waiting for a first tap:
    // WorldKey.h; an open drawer deselected, whose tap lays its props out again) is left by
    // that step alone. Such a step only adds, stays open until taken and gives the same
    // whenever taken. So take any game a player reached. If a step of that kind is open
    // anywhere, it is a step on the way: the world after it leads wherever this one does; it
    // is the hint (the table's own step first, where the table has this world). If none is
    // open, every eager step that opened on the player's way was taken, and the same actions
    // with each eager step moved to where it opened (the explorer's order) end in this same
    // world: the table has it, with the first step of a shortest way on.
    // The locker's tiles are the one other part a player can leave where the explorer never
    // stands: it solves the board in one go from how it is first laid out. The tiles decide
    // nothing until they are in order, so a game with them moved part way has the next step of
    // the same game with them untouched; where that step is the tiles, it is the rest of the
    // solution from where they stand (stepWithTilesMoved). And where the rubbish a player left
    // in the trash can covers the ring, the table's pick-up waits for a move that uncovers it.
    const GameState state = GameState::capture();
    if (std::optional<HintStep> step = stepOf(state))
        return uncoveredInTheTrashCan(*step);
    if (std::optional<HintStep> step = stepWithTilesMoved(state))
        return step;
    const std::vector<HintStep> pending = pendingEagerSteps();
    if (!pending.empty())
        return uncoveredInTheTrashCan(pending.front());
    return std::nullopt;
}

HintTable::HintTable() = default;
HintTable::~HintTable() = default;
HintTable::HintTable(HintTable&&) noexcept = default;
HintTable& HintTable::operator=(HintTable&&) noexcept = default;

std::optional<HintStep> HintTable::stepOf(const GameState& state) const {
    const auto it = steps_.find(worldHash(compactJson(worldKey(state))));
    return it != steps_.end() ? std::optional<HintStep>(it->second) : std::nullopt;
}

std::optional<HintStep> HintTable::stepWithTilesMoved(const GameState& state) const {
    const bool built = !state.boardCells.empty() && state.boardCells.front() != 0;
    if (!built || state.cabinet)
        return std::nullopt;
    GameState untouched = state;
    std::fill(untouched.boardCells.begin(), untouched.boardCells.end(), 0);
    std::optional<HintStep> step = stepOf(untouched);
    if (!step || step->kind != HintStep::Kind::Tiles)
        return step;
    if (!tiles_)
        tiles_ = std::make_unique<explorer::TileBoardSolver>();
    explorer::TileBoardSolver::Cells cells{};
    std::copy_n(state.boardCells.begin(), std::min(cells.size(), state.boardCells.size()),
                cells.begin());
    std::string taps;
    for (int cell : tiles_->solution(cells)) {
        const engine::Vec2 at = Chessboard::getGridPos(cell);
        taps += (taps.empty() ? "" : "\n") +
                ScriptText::tapLocal(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    if (taps.empty())
        return std::nullopt;
    return HintStep::of(taps, step->room);
}

Language HintTable::currentLanguage() {
    return LanguageTexts::isChinese(ResourcePathManager::getManager()->getLocale())
               ? Language::Chinese
               : Language::English;
}

std::string HintTable::wordsOf(const HintStep& step, Language language) const {
    return playerWords(step, language == Language::Chinese ? chinese_ : english_, language);
}

std::string HintTable::hintForGameOnScreen() const {
    const std::optional<HintStep> step = stepForGameOnScreen();
    return step ? wordsOf(*step, currentLanguage()) : std::string();
}

namespace {

// Hints of one content tree, read when first asked for: a game that never asks pays nothing.
class LazyHints {
  public:
    explicit LazyHints(std::string path) : path_(std::move(path)) {}
    const HintTable& table() {
        if (!loaded_) {
            table_.load(path_);
            loaded_ = true;
        }
        return table_;
    }
    std::string hint() {
        const std::string text = table().hintForGameOnScreen();
        if (!text.empty())
            return text;
        return HintTable::currentLanguage() == Language::Chinese ? HintTable::kNoHintChinese
                                                                 : HintTable::kNoHint;
    }
    int followed = 0;  // hinted steps `follow-hint` took
    int walked = 0;    // doors and steps back it took to get to them

  private:
    std::string path_;
    bool loaded_ = false;
    HintTable table_;
};

StepResult playLines(ScriptCommandRegistry& registry, ScriptContext& context,
                     const std::string& lines) {
    const Script script = ScriptParser(registry).parse("hint", lines);
    if (!script.ok())
        return StepResult::fail("a step the script language knows", script.errors.front());
    for (const ScriptStep& step : script.steps) {
        StepResult result = step.command->run(context, step.args);
        if (result.failed())
            return StepResult{StepResult::Kind::Fail,
                              "the hinted step '" + step.source + "': " + result.message};
        context.settle();
    }
    return StepResult::ok();
}

// One line of following the hints: out of the main menu, towards the step's room, or the step.
StepResult followHint(LazyHints& hints, ScriptCommandRegistry& registry, ScriptContext& context) {
    const GameState state = GameState::capture();
    if (state.base == ContentTags::kWindEnding)
        return StepResult::ok();
    if (state.mainMenu)
        return playLines(registry, context, "main-menu continue");
    const std::optional<HintStep> step = hints.table().stepForGameOnScreen();
    if (!step)
        return StepResult::fail("a hint", "none for this moment (" + HintTable::lookupKey() + ")");
    const std::string words = hints.table().wordsOf(*step, Language::English);
    if (step->room >= 0 && step->room != windowOnTop()) {
        const std::optional<std::string> door = wayTowards(step->room);
        if (!door || door->empty())
            return StepResult::fail(
                "a way to window " + std::to_string(step->room) + " for '" + words + "'",
                "none from window " + std::to_string(windowOnTop()));
        ++hints.walked;
        return playLines(registry, context, *door);
    }
    ++hints.followed;
    engine::log("follow-hint %d: %s", hints.followed, words.c_str());
    return playLines(registry, context, step->action);
}

}  // namespace

bool registerHintCommand(ScriptCommandRegistry& registry, const std::string& resourcesDir) {
    auto hints = std::make_shared<LazyHints>(HintTable::pathFor(resourcesDir));
    const bool hint = registry.add("hint", "hint", {}, [hints](ScriptContext&, const ScriptArgs&) {
        showInMessageBar(hints->hint());
        return StepResult::ok();
    });
    const bool follow = registry.add("follow-hint", "follow-hint", {},
                                     [hints, &registry](ScriptContext& context, const ScriptArgs&) {
                                         return followHint(*hints, registry, context);
                                     });
    const bool followed = registry.add(
        "expect-hints-followed", "expect-hints-followed N", {ArgKind::Integer},
        [hints](ScriptContext&, const ScriptArgs& args) {
            if (hints->followed <= args.integer(0))
                return StepResult::ok();
            return StepResult::fail("at most " + std::to_string(args.integer(0)) + " hinted steps",
                                    std::to_string(hints->followed) + " (and " +
                                        std::to_string(hints->walked) + " to walk to them)");
        });
    return hint && follow && followed;
}

void registerHints(Host& host) {
    registerHintCommand(host.scriptCommands(), host.options().resourcesDir);
    auto hints = std::make_shared<LazyHints>(HintTable::pathFor(host.options().resourcesDir));
    host.keyHandlers().add(kHintKey, "show a hint in the message bar",
                           [hints] { showInMessageBar(hints->hint()); });
}

}  // namespace host
