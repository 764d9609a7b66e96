/*
 * Plays the game from script lines: a command's words are parsed into ScriptArgs, its target is
 * looked up in the live game objects, and it then taps, drags or compares what it finds with what
 * was wanted. Parsers return an error text, empty on success, while executors return a StepResult
 * whose failure pairs the expected with the found. Targets are turned into world positions just
 * before the touch, so commands on bar items first run frames until the items rest. Nothing of the
 * game is kept between commands. Both command tables reach the registry through the last function.
 */
#include "host/game/GameScriptCommands.h"

#include <json/json.h>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "CommunicateLayer.h"
#include "GameDirector.h"
#include "GameInforEditer.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "GameScene.h"
#include "KroAlert.h"
#include "MenuPanel.h"
#include "NPC.h"
#include "PopupLayer.h"
#include "PropsParser.h"
#include "ToolItem.h"
#include "ToolLayer.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "host/game/GameState.h"
#include "host/script/ScriptContext.h"

namespace host {

namespace {

using engine::Vec2;

// ------------------------------------------------------------------------------ parsing

std::string countError(std::size_t expected, std::size_t found) {
    // Only an expected count of 1 takes the singular: (1, 0) gives "expected 1 argument, found 0"
    // and (2, 3) gives "expected 2 arguments, found 3".
    return "expected " + std::to_string(expected) + " argument" + (expected == 1 ? "" : "s") +
           ", found " + std::to_string(found);
}

// Turns an item kind's name into its number. `position` counts from 1 and serves the error text
// alone; `args` grows only on success, so the place of a value in `args` matches the place of its
// word.
std::string parseKind(const std::string& word, std::size_t position, ScriptArgs& args) {
    const std::optional<int> kind = propsKindByName(word);
    if (!kind) {
        return "argument " + std::to_string(position) + ": expected an item kind (Props_...), " +
               "found '" + word + "'";
    }
    // Stored as a number, so executors read the kind back with args.integer() and never look the
    // name up again.
    const ScriptValue value(static_cast<long long>(*kind));
    args.add(value);
    return {};
}

// Accepts a word that equals one of the choices exactly, case included, and stores the word
// itself; executors tell the choices apart by comparing args.text().
std::string parseChoice(const std::string& word, std::size_t position,
                        const std::vector<std::string>& choices, ScriptArgs& args) {
    for (const std::string& choice : choices) {
        if (word == choice) {
            const ScriptValue value(word);
            args.add(value);
            return {};
        }
    }
    // Joins the choices as a sentence would: for home, restart, exit the separators are "", ", "
    // and " or ", giving "home, restart or exit"; two choices give "yes or no".
    std::string expected;
    for (std::size_t i = 0; i < choices.size(); ++i)
        expected += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
    return "argument " + std::to_string(position) + ": expected " + expected + ", found '" + word +
           "'";
}

// Leaves the reading of the number to parseScriptValue and adds which argument was wrong, since a
// command may take several.
std::string parseInteger(const std::string& word, std::size_t position, ScriptArgs& args) {
    ScriptValue value;
    if (auto error = parseScriptValue(ArgKind::Integer, word, value); !error.empty())
        return "argument " + std::to_string(position) + ": " + error;
    args.add(value);
    return {};
}

// KIND [N]
std::string parseKindAndCount(const ScriptTokens& tokens, ScriptArgs& args, bool countAllowed) {
    // The count expected in an error depends on the mistake: with no words it is 1, the least that
    // would do; with too many it is the most allowed. So `expect-item` alone reports "expected 1
    // argument, found 0".
    const std::size_t most = countAllowed ? 2 : 1;
    if (tokens.words.empty() || tokens.words.size() > most)
        return countError(tokens.words.empty() ? 1 : most, tokens.words.size());
    if (auto error = parseKind(tokens.words[0], 1, args); !error.empty())
        return error;
    // The count is added only when it was written, so args.size() later tells expectItem whether
    // to compare an exact number or to accept one or more.
    if (tokens.words.size() == 2)
        return parseInteger(tokens.words[1], 2, args);
    return {};
}

// KIND to-hotspot TAG | KIND to-item KIND2
std::string parseDragItem(const ScriptTokens& tokens, ScriptArgs& args) {
    // Checked before any word is read, because the lines below index words 0 to 2 directly.
    if (tokens.words.size() != 3)
        return countError(3, tokens.words.size());
    if (auto error = parseKind(tokens.words[0], 1, args); !error.empty())
        return error;
    if (auto error = parseChoice(tokens.words[1], 2, {"to-hotspot", "to-item"}, args);
        !error.empty())
        return error;
    // The second word decides how the third is read. Either way an integer lands at index 2, a
    // hotspot tag or an item kind, so the executor must look at text(1) before it uses integer(2).
    if (tokens.words[1] == "to-hotspot")
        return parseInteger(tokens.words[2], 3, args);
    return parseKind(tokens.words[2], 3, args);
}

// home | restart [yes|no] | exit [yes|no]; without an answer the confirmation stays open.
std::string parseMenu(const ScriptTokens& tokens, ScriptArgs& args) {
    // The empty case must come first: the next check reads words[0].
    if (tokens.words.empty())
        return countError(1, 0);
    if (auto error = parseChoice(tokens.words[0], 1, {"home", "restart", "exit"}, args);
        !error.empty())
        return error;
    // The limit depends on the first word: home takes no answer, while restart and exit may be
    // followed by yes or no. So `menu home yes` is refused with "expected 1 argument, found 2".
    const std::size_t most = tokens.words[0] == "home" ? 1 : 2;
    if (tokens.words.size() > most)
        return countError(most, tokens.words.size());
    if (tokens.words.size() == 2)
        return parseChoice(tokens.words[1], 2, {"yes", "no"}, args);
    return {};
}

// Builds a parser for commands that take exactly one word out of a fixed list.
ScriptCommand::Parser oneChoiceOf(std::vector<std::string> choices) {
    // The list is moved into the lambda, which owns it from then on: the parser is called long
    // after this function and its parameter are gone.
    return [choices = std::move(choices)](const ScriptTokens& tokens, ScriptArgs& args) {
        if (tokens.words.size() != 1)
            return countError(1, tokens.words.size());
        return parseChoice(tokens.words[0], 1, choices, args);
    };
}

// TAG | none; none is kept as -1, which no window has.
std::string parsePopTag(const ScriptTokens& tokens, ScriptArgs& args) {
    if (tokens.words.size() != 1)
        return countError(1, tokens.words.size());
    // Stores the same -1 that expectPop reads as "no pop-up", so the executor compares two
    // integers and needs no special case for none.
    if (tokens.words[0] == "none") {
        const ScriptValue none(-1LL);
        args.add(none);
        return {};
    }
    ScriptValue value;
    // The error of parseScriptValue is replaced by one that names both accepted forms, as its own
    // text would know nothing of none.
    if (auto error = parseScriptValue(ArgKind::Integer, tokens.words[0], value); !error.empty())
        return "argument 1: expected a window tag or none, found '" + tokens.words[0] + "'";
    args.add(value);
    return {};
}

// ------------------------------------------------------------------------------ reading the game

GameDirector* director() {
    return GameDirector::getDirector();
}

// May be null, so it is tested before use; pressMenu relies on openBarIfNeeded having failed first
// when there is no bar.
ToolLayer* bar() {
    return director()->getToolLayer();
}

// The game scene on screen, or null while another scene (the loading screen) runs.
engine::Scene* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

// Looks the pop-up up by tag at every call instead of keeping it, so a closed window is never
// reached through an old pointer. Null when there is no game scene, no child with that tag, or a
// child of another type.
PopupLayer* popLayer() {
    GameScene* scene = director()->getScene();
    if (!scene)
        return nullptr;
    return dynamic_cast<PopupLayer*>(scene->getChildByTag(GameDirector::kPopupTag));
}

// The window layer that receives touches: the pop-up when one is open, else the base window.
PopupLayer* topLayer() {
    if (PopupLayer* pop = popLayer())
        return pop;
    // Can be null as well when no base window is up, so callers test the result before they use
    // it.
    return director()->getBaseLayer();
}

// Decided by the type of the window the layer shows, not by how the layer was found; a missing
// layer or window counts as no pop-up.
bool isPop(const PopupLayer* layer) {
    return layer && layer->getGameWind() && layer->getGameWind()->getType() == New_Pop;
}

// Gives -1 when there is no layer or the layer has no window, the same value the rest of the file
// takes for "no window".
int windowTag(const PopupLayer* layer) {
    return layer && layer->getGameWind() ? layer->getGameWind()->getTag() : -1;
}

// Words for the found side of a failure, for example "pop-up 12", "window 3" or "no window on
// screen".
std::string describeTop(const PopupLayer* layer) {
    if (!layer)
        return "no window on screen";
    return std::string(isPop(layer) ? "pop-up " : "window ") + std::to_string(windowTag(layer));
}

// The space the window files give boards in: the picture's for a pop-up, the layer's otherwise.
const engine::Node* localSpace(const PopupLayer* layer) {
    // A pop-up without a picture falls back to the layer's own space, so the result is null only
    // when `layer` is null.
    if (isPop(layer) && layer->getPopBase())
        return layer->getPopBase();
    return layer;
}

// Needs a layer that is not null. The conversion uses where the nodes stand now, so the point
// should be used before more frames move them.
Vec2 localToWorld(const PopupLayer* layer, const Vec2& local) {
    return localSpace(layer)->convertToWorldSpace(local);
}

// The centre of a node's bounding box in world space.
Vec2 centreInWorld(const engine::Node* node) {
    // The bounding box is given in the parent's space, so the parent does the conversion. A box at
    // (100, 40) of size 60 x 20 has its centre at (130, 50), which the parent then maps to the
    // world; without a parent the centre is taken as it is.
    const engine::Rect box = node->getBoundingBox();
    const Vec2 centre(box.origin.x + box.size.width / 2.f, box.origin.y + box.size.height / 2.f);
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(centre) : centre;
}

// For messages, where a kind without a name must still say something: it reads as "kind 7", say,
// instead of an empty string.
std::string kindName(int kind) {
    const std::string name = propsKindName(kind);
    return name.empty() ? "kind " + std::to_string(kind) : name;
}

// Returns a separate list, so a loop over it is not disturbed when the bar's own list changes. The
// pointers keep no item alive: look the items up again after frames have run. Without a bar the
// list is empty.
std::vector<ToolItem*> barItems() {
    ToolLayer* toolBar = bar();
    return toolBar ? toolBar->getPackageItems().snapshot() : std::vector<ToolItem*>{};
}

// Lists the items in the bar's order with repeats, so a failed count shows every copy that was
// found.
std::string describeBar() {
    std::string text;
    for (ToolItem* item : barItems())
        text += (text.empty() ? "" : " ") + kindName(item->getType());
    return text.empty() ? "an empty bar" : "a bar holding " + text;
}

// An item flying into the bar (its close-up) is on the board but not yet in the bar's list.
bool isItemFlying() {
    ToolLayer* toolBar = bar();
    if (!toolBar)
        return false;
    // An item in flight is one that was gotten, is missing from the bar's list and yet hangs on
    // the board. The test of the parent leaves out gotten items that are neither carried nor on
    // the board any more.
    const std::vector<ToolItem*> carried = toolBar->getPackageItems().snapshot();
    for (ToolItem* item : toolBar->getGottenItems().snapshot()) {
        const bool inBar = std::find(carried.begin(), carried.end(), item) != carried.end();
        if (!inBar && item->getParent() == toolBar->getBoard())
            return true;
    }
    return false;
}

// Items slide to their places whenever the bar is re-sorted; a tap aimed at a sliding item
// would miss it by the time the finger lifts.
bool isItemSliding() {
    // Counts any running action as a slide, whatever the action does, since an item that is being
    // animated has no settled position to aim at.
    for (ToolItem* item : barItems()) {
        if (item->numberOfRunningActions() != 0)
            return true;
    }
    return false;
}

// A player sees a new item land before reaching for it: commands on bar items, and
// expectations on them, first let any close-up and slide end (a close-up lasts a second and a
// half, a slide across the screen about one second).
void letItemsLand(ScriptContext& context) {
    // A cap in frames at 60 a second: for a close-up of 1.5 seconds it is (1.5 + 1.5) * 60 = 180.
    // The loop stops as soon as nothing moves. At the cap it returns without an error, and the
    // caller goes on with the items as they then stand.
    const long limit = static_cast<long>((ToolLayer::kCloseUpSeconds + 1.5f) * 60.f);
    for (long frame = 0; frame < limit && (isItemFlying() || isItemSliding()); ++frame)
        context.runFrames(1);
}

// `except` is compared by pointer, not by kind, so with two items of one kind in the bar the
// second can be found by excepting the first. Null when no other matches.
ToolItem* firstBarItem(int kind, const ToolItem* except = nullptr) {
    for (ToolItem* item : barItems()) {
        if (item != except && item->getType() == kind)
            return item;
    }
    return nullptr;
}

// A point of the hotspot's board where a touch reaches that hotspot: the layer picks the first
// hotspot in file order, so a board partly under an earlier one is touched where it is free.
// For taps a prop picture lying over the board (which a click would pick up first) and the
// bar are avoided too.
std::optional<Vec2> pointOnHotspot(PopupLayer* layer, NPC* npc, bool forTap) {
    const engine::Rect board = npc->getMyBoard();
    constexpr int kSteps = 8;
    std::optional<Vec2> reachable;
    // The centre comes first as the most natural place to touch. Then follow the 7 x 7 inner
    // points of a grid of eighths, which leaves the edges out: a board at x = 100 that is 80 wide
    // is tried at 110, 120 and so on up to 170.
    std::vector<Vec2> candidates{
        Vec2(board.origin.x + board.size.width / 2.f, board.origin.y + board.size.height / 2.f)};
    for (int row = 1; row < kSteps; ++row) {
        for (int column = 1; column < kSteps; ++column) {
            candidates.emplace_back(board.origin.x + board.size.width * column / kSteps,
                                    board.origin.y + board.size.height * row / kSteps);
        }
    }
    ToolLayer* toolBar = bar();
    for (const Vec2& local : candidates) {
        const Vec2 world = localToWorld(layer, local);
        // Asks the layer itself which hotspot a touch here would pick, so the answer follows the
        // game's own order and no copy of that rule is kept here.
        if (layer->pickNPC(world) != npc)
            continue;
        // The end of a drag needs no more than this; props and the bar are weighed for taps alone.
        if (!forTap)
            return world;
        // Remembers the first point that picks the hotspot even if a prop or the bar lies over it.
        // It is the fallback when no candidate is free of both.
        if (!reachable)
            reachable = world;
        if (layer->pickableItemInPoint(world) || (toolBar && toolBar->isPointInBar(world)))
            continue;
        return world;
    }
    // Empty only when no candidate picks this hotspot at all, which locateHotspot reports as a
    // covered board.
    return reachable;
}

// Finds a hotspot of the top-most window and a point to touch it at.
StepResult locateHotspot(int tag, bool forTap, Vec2& world) {
    // Writes `world` only on success. A hotspot missing from the window and one that no touch can
    // reach fail with different texts, so the script's reader can tell a wrong tag from a covered
    // board.
    PopupLayer* layer = topLayer();
    GameWind* wind = layer ? layer->getGameWind() : nullptr;
    NPC* npc = wind ? wind->getNPC(tag) : nullptr;
    const std::string wanted = "hotspot " + std::to_string(tag);
    if (!npc)
        return StepResult::fail(wanted + " on screen", describeTop(layer) + " without it");
    const std::optional<Vec2> point = pointOnHotspot(layer, npc, forTap);
    if (!point) {
        return StepResult::fail(wanted + " reachable by a touch",
                                "its board covered by earlier hotspots of " + describeTop(layer));
    }
    world = *point;
    return StepResult::ok();
}

// Null for a null node, a node that is no menu item, and a hidden or disabled button, so callers
// can pass the result of a lookup straight in and test once.
engine::MenuItem* usableButton(engine::Node* node) {
    auto* button = dynamic_cast<engine::MenuItem*>(node);
    return button && button->isVisible() && button->isEnabled() ? button : nullptr;
}

// Every menu item below the node, depth first, in child order.
void collectMenuItems(engine::Node* node, std::vector<engine::MenuItem*>& found) {
    // A parent is added before its children, and hidden or disabled items are added too. Callers
    // rely on both: pressMainMenu picks a button by its place and useItem takes the first one.
    for (engine::Node* child : node->getChildren()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(child))
            found.push_back(item);
        collectMenuItems(child, found);
    }
}

// ------------------------------------------------------------------------------ acting

// A player touches only what the window shows: a target the window does not show (a door
// cropped off a narrow window) fails the command instead of being tapped blind.
StepResult insideTheWindow(ScriptContext& context, const Vec2& world) {
    // The edges count as inside: in a 1024 x 768 window (1024, 768) passes and (1025, 10) fails.
    // The coordinates in the message are cut to whole numbers, so a target just past an edge may
    // be printed as if it were on it.
    const engine::Size window = context.host().windowSize();
    if (world.x >= 0.f && world.y >= 0.f && world.x <= window.width && world.y <= window.height)
        return StepResult::ok();
    return StepResult::fail("a target inside the " +
                                std::to_string(static_cast<int>(window.width)) + " x " +
                                std::to_string(static_cast<int>(window.height)) + " window",
                            "it is at (" + std::to_string(static_cast<int>(world.x)) + ", " +
                                std::to_string(static_cast<int>(world.y)) + "), off the window");
}

// Refuses a target off the window before any touch is sent, so a failure here leaves the game as
// it was.
StepResult tapInWindow(ScriptContext& context, const Vec2& world) {
    if (auto inside = insideTheWindow(context, world); inside.failed())
        return inside;
    return context.tapWorld(world);
}

StepResult dragInWindow(ScriptContext& context, const Vec2& from, const Vec2& to) {
    // Both ends are tested before the finger goes down; checking the second one later would leave
    // an item picked up in the middle of a drag.
    if (auto inside = insideTheWindow(context, from); inside.failed())
        return inside;
    if (auto inside = insideTheWindow(context, to); inside.failed())
        return inside;
    return context.dragWorld(from, to);
}

// Does nothing when the bar is already out, so commands can call it freely; a blind tap on the
// button would fold an open bar. After a success the bar is known to exist.
StepResult openBarIfNeeded(ScriptContext& context) {
    ToolLayer* toolBar = bar();
    if (!toolBar || !toolBar->getPackageButton())
        return StepResult::fail("the inventory bar on screen", "none");
    if (toolBar->isBarShowing())
        return StepResult::ok();
    if (auto result = tapInWindow(context, centreInWorld(toolBar->getPackageButton()));
        result.failed())
        return result;
    // The tap only asks for the change. The state is read again, because a touch may be taken by
    // something else and the button then never hears of it.
    if (!toolBar->isBarShowing())
        return StepResult::fail("the bar folded out by its package button", "it still folded in");
    return StepResult::ok();
}

// Presses the message log's button beside the bag, which opens the log or closes it.
StepResult toggleMessageLog(ScriptContext& context, bool open) {
    // `open` is the state wanted, not a press to make: when the log is already so, no tap is sent,
    // since the same button would turn it the other way.
    ToolLayer* toolBar = bar();
    if (!toolBar || !toolBar->getMessageLogButton())
        return StepResult::fail("the message log's button on screen", "none");
    if (GameDirector::getDirector()->isMessageLogShown() == open)
        return StepResult::ok();
    // The log takes every touch while it shows: any tap closes it.
    if (auto result = tapInWindow(context, centreInWorld(toolBar->getMessageLogButton()));
        result.failed())
        return result;
    // Confirms the outcome in both directions with one comparison; the texts are chosen by `open`,
    // as the state found can only be its opposite here.
    if (GameDirector::getDirector()->isMessageLogShown() != open)
        return StepResult::fail(open ? "the message log open" : "the message log closed",
                                open ? "closed" : "open");
    return StepResult::ok();
}

// The counterpart of openBarIfNeeded: the same button folds the bar, so it is pressed only while
// the bar is out, and the result is checked afterwards.
StepResult closeBarIfNeeded(ScriptContext& context) {
    ToolLayer* toolBar = bar();
    if (!toolBar || !toolBar->getPackageButton())
        return StepResult::fail("the inventory bar on screen", "none");
    if (!toolBar->isBarShowing())
        return StepResult::ok();
    if (auto result = tapInWindow(context, centreInWorld(toolBar->getPackageButton()));
        result.failed())
        return result;
    if (toolBar->isBarShowing())
        return StepResult::fail("the bar folded in by its package button", "it still out");
    return StepResult::ok();
}

StepResult findBarItem(int kind, const ToolItem* except, ToolItem*& item) {
    // `item` is overwritten even on failure, with null. A search that excepts an item says
    // "another" in its message, which tells a missing second copy from a missing kind.
    item = firstBarItem(kind, except);
    if (!item) {
        return StepResult::fail(
            std::string(except ? "another " : "") + kindName(kind) + " in the bar", describeBar());
    }
    return StepResult::ok();
}

// Looks for the item of `kind` once the bar's items stand still and, when `other` is given,
// for another item of `otherKind` beside it.
StepResult findLandedItems(ScriptContext& context, int kind, ToolItem*& item, int otherKind = 0,
                           ToolItem** other = nullptr) {
    // Must come before the search: an item still in flight is not in the bar's list and would be
    // reported as missing.
    letItemsLand(context);
    if (auto result = findBarItem(kind, nullptr, item); result.failed())
        return result;
    if (!other)
        return StepResult::ok();
    // Excepts the item just found, so dragging a kind onto the same kind needs two copies in the
    // bar and never aims an item at itself.
    return findBarItem(otherKind, item, *other);
}

// Opens the bar if it is folded. Opening re-sorts it, so the items are looked for again where
// they stand once still.
StepResult openBarAndFindAgain(ScriptContext& context, int kind, ToolItem*& item, int otherKind = 0,
                               ToolItem** other = nullptr) {
    // Callers have already found the item once before this. That first search makes a missing item
    // fail with the bar untouched; this second one replaces the pointers and gives positions that
    // are valid after the bar moved.
    if (auto result = openBarIfNeeded(context); result.failed())
        return result;
    return findLandedItems(context, kind, item, otherKind, other);
}

// Taps the item where it rests in the open bar. It checks nothing of what the tap brought about;
// useItem looks for the detail panel itself.
StepResult clickItem(ScriptContext& context, int kind) {
    ToolItem* item = nullptr;
    if (auto result = findLandedItems(context, kind, item); result.failed())
        return result;
    if (auto result = openBarAndFindAgain(context, kind, item); result.failed())
        return result;
    return tapInWindow(context, centreInWorld(item));
}

// Two taps: the first on the item, through clickItem, should open the detail panel, and the second
// goes to the panel's button. The bar is fetched again in between because the first tap let the
// game run.
StepResult useItem(ScriptContext& context, int kind) {
    if (auto result = clickItem(context, kind); result.failed())
        return result;
    engine::Node* panel = bar() ? bar()->getChildByTag(ToolLayer::kDetailTag) : nullptr;
    const std::string wanted = "the use button of the detail panel of " + kindName(kind);
    if (!panel)
        return StepResult::fail(wanted, "no detail panel open");
    std::vector<engine::MenuItem*> buttons;
    collectMenuItems(panel, buttons);
    // The first button of the panel is taken to be the use button. If it is hidden or disabled the
    // command fails; it does not try the next button, which does something else.
    engine::MenuItem* use = buttons.empty() ? nullptr : usableButton(buttons.front());
    if (!use)
        return StepResult::fail(wanted, "a panel without one (the item is not usable)");
    return tapInWindow(context, centreInWorld(use));
}

StepResult dragItemToHotspot(ScriptContext& context, int kind, int tag) {
    ToolItem* item = nullptr;
    if (auto result = findLandedItems(context, kind, item); result.failed())
        return result;
    Vec2 target;
    // The hotspot is found before the bar is opened, so a wrong tag fails without changing the
    // bar. It passes false for `forTap`: the item is dropped there, and a prop lying on the board
    // does not rule the point out.
    if (auto result = locateHotspot(tag, false, target); result.failed())
        return result;
    if (auto result = openBarAndFindAgain(context, kind, item); result.failed())
        return result;
    // The item's centre is read only now, after the bar has opened and its items have come to
    // rest; a centre read earlier could be an empty place.
    return dragInWindow(context, centreInWorld(item), target);
}

StepResult dragItemToItem(ScriptContext& context, int kind, int targetKind) {
    ToolItem* item = nullptr;
    ToolItem* target = nullptr;
    // Both items are looked for before the bar is touched, and again after it has opened, so that
    // both ends of the drag are fresh.
    if (auto result = findLandedItems(context, kind, item, targetKind, &target); result.failed())
        return result;
    if (auto result = openBarAndFindAgain(context, kind, item, targetKind, &target);
        result.failed())
        return result;
    return dragInWindow(context, centreInWorld(item), centreInWorld(target));
}

// The restart, home and exit buttons hide while a new item flies into the bar; a player waits
// for them, and so does the script, for as long as a close-up lasts.
StepResult waitForButton(ScriptContext& context, engine::MenuItem* button, const char* name) {
    // For a close-up of 1.5 seconds this is (1.5 + 0.5) * 60 = 120 frames. A usable button ends
    // the wait at once with no frame run; a null button waits out the whole limit and then fails
    // like a hidden one.
    const long limit = static_cast<long>((ToolLayer::kCloseUpSeconds + 0.5f) * 60.f);
    for (long frame = 0; frame < limit && !usableButton(button); ++frame)
        context.runFrames(1);
    if (!usableButton(button))
        return StepResult::fail(std::string("the bar's ") + name + " button usable", "it hidden");
    return StepResult::ok();
}

// Call it after the tap that opens the confirmation: the alert is looked up in the running scene
// at this moment. `buttonTag` picks the answer, while `name` only goes into the message.
StepResult answerConfirmation(ScriptContext& context, int buttonTag, const std::string& name) {
    engine::Scene* scene = runningScene();
    auto* alert =
        scene ? dynamic_cast<KroAlert*>(scene->getChildByTag(ToolLayer::kAlertTag)) : nullptr;
    if (!alert || !alert->getMenu())
        return StepResult::fail("the " + name + " confirmation on screen", "none");
    engine::MenuItem* button = usableButton(alert->getMenu()->getChildByTag(buttonTag));
    if (!button)
        return StepResult::fail("its button " + std::to_string(buttonTag), "none usable");
    return tapInWindow(context, centreInWorld(button));
}

StepResult pressMenu(ScriptContext& context, const ScriptArgs& args) {
    // The three buttons belong to the bar, so it is folded out first. This also proves that the
    // bar exists before it is used below.
    if (auto result = openBarIfNeeded(context); result.failed())
        return result;
    ToolLayer* toolBar = bar();
    const std::string& which = args.text(0);
    // The parser let only home, restart and exit through, so the last branch can stand for exit
    // without a test.
    engine::MenuItem* button = which == "home"      ? toolBar->getHomeButton()
                               : which == "restart" ? toolBar->getRestartButton()
                                                    : toolBar->getExitButton();
    if (auto result = waitForButton(context, button, which.c_str()); result.failed())
        return result;
    // The home button stands below the board's bottom edge, out of the screen: the touch goes
    // where the button is, as the dispatch knows nothing of screen edges.
    if (auto result = tapInWindow(context, centreInWorld(button)); result.failed())
        return result;
    // Home has no answer to give, so the command ends with the tap.
    if (which == "home")
        return StepResult::ok();
    if (args.size() == 1)
        return StepResult::ok();
    const bool yes = args.text(1) == "yes";
    // One of four tags: the word chooses the pair, restart or exit, and the answer chooses within
    // it. For `menu exit no` that is kExitNoTag.
    const int tag = which == "restart"
                        ? (yes ? ToolLayer::kRestartYesTag : ToolLayer::kRestartNoTag)
                        : (yes ? ToolLayer::kExitYesTag : ToolLayer::kExitNoTag);
    return answerConfirmation(context, tag, which);
}

// Also serves as the test for being on the main menu: null while another scene runs or none does.
engine::Node* mainMenu() {
    engine::Scene* scene = runningScene();
    return scene ? scene->getChildByTag(GameDirector::kMainMenuTag) : nullptr;
}

// The main menu's buttons are play, continue, settings and share, in that order.
StepResult pressMainMenu(ScriptContext& context, const std::string& which) {
    engine::Node* menu = mainMenu();
    if (!menu)
        return StepResult::fail("the main menu on screen", "none");
    std::vector<engine::MenuItem*> buttons;
    collectMenuItems(menu, buttons);
    // The place in the order above: play is 0, continue is 1, and settings, the only other word
    // the parser accepts, is 2. Hidden buttons are in the list too, so settings stays at 2 when
    // continue is hidden.
    const std::size_t index = which == "play" ? 0 : which == "continue" ? 1 : 2;
    if (index >= buttons.size())
        return StepResult::fail("a " + which + " button on the main menu", "none");
    engine::MenuItem* button = usableButton(buttons[index]);
    if (!button) {
        return StepResult::fail("a " + which + " button offered on the main menu",
                                "it hidden (no saved game to continue)");
    }
    return tapInWindow(context, centreInWorld(button));
}

// Accepts null, so failure messages can name the panel without testing for one first.
std::string panelName(const MenuPanel* panel) {
    return panel ? "the " + panel->getName() + " panel" : std::string("no panel");
}

// A tap on a button of the panel shown last, where it stands on screen.
StepResult pressPanelButton(ScriptContext& context, const std::string& name) {
    MenuPanel* panel = MenuPanel::top();
    if (!panel)
        return StepResult::fail("a panel on screen", "none");
    // An unknown name, a hidden button and a disabled one all fail here with the same text, before
    // any frame is run.
    engine::MenuItem* button = usableButton(panel->getButton(name));
    if (!button)
        return StepResult::fail("a " + name + " button on " + panelName(panel), "none");
    // The panel levels its menu with its own touch priority one frame after it showed.
    context.runFrames(1);
    // The centre is worked out after that frame, so it is the place where the button stands when
    // the finger comes down.
    return context.tapWorld(centreInWorld(button));
}

// Looks at the panel shown last and at no other: a panel that lies under another one does not
// satisfy the command. The name must match exactly.
StepResult expectPanel(const std::string& name) {
    const MenuPanel* panel = MenuPanel::top();
    const bool none = name == "none";
    if ((none && !panel) || (panel && panel->getName() == name))
        return StepResult::ok();
    return StepResult::fail(none ? std::string("no panel") : "the " + name + " panel",
                            panelName(panel));
}

StepResult answerRating(ScriptContext& context, const std::string& which) {
    KroAlert* alert = GameLogic::getLogic()->getRatingAlert();
    // The alert comes from the game logic rather than from a search of the scene, so finding one
    // does not prove that it is showing; isRunning() does.
    if (!alert || !alert->isRunning() || !alert->getMenu())
        return StepResult::fail("the rating request on screen", "none");
    const int tag = which == "yes" ? GameLogic::kRateYesTag : GameLogic::kRateNeverTag;
    engine::MenuItem* button = usableButton(alert->getMenu()->getChildByTag(tag));
    if (!button)
        return StepResult::fail("its " + which + " button", "none usable");
    return tapInWindow(context, centreInWorld(button));
}

// A point outside the pop-up's picture, the bar and the message bar: the margins first.
StepResult closePop(ScriptContext& context) {
    PopupLayer* pop = popLayer();
    if (!pop)
        return StepResult::fail("a pop-up window on screen", describeTop(topLayer()));
    // The picture's box is in the space of the pop-up layer, so each world point is converted into
    // that space before the two are compared.
    const engine::Rect picture = pop->getPopBase()->getBoundingBox();
    ToolLayer* toolBar = bar();
    CommunicateLayer* messages = director()->getCommunicateLayer();
    // Given in design coordinates and tried in this order, the middle of the left and right
    // margins first. designToWorld maps them to the present window, so the list need not know its
    // size.
    const std::array<Vec2, 8> margins{Vec2(20.f, 384.f),   Vec2(1004.f, 384.f), Vec2(512.f, 150.f),
                                      Vec2(20.f, 150.f),   Vec2(1004.f, 150.f), Vec2(20.f, 600.f),
                                      Vec2(1004.f, 600.f), Vec2(512.f, 20.f)};
    for (const Vec2& design : margins) {
        const Vec2 world = context.designToWorld(design);
        if (picture.containsPoint(pop->convertToNodeSpace(world)))
            continue;
        // The bar is asked twice: whether the point lies in its area, and whether it would pick
        // something there. Either way the tap would go to the bar and not to the pop-up.
        if (toolBar && (toolBar->isPointInBar(world) || toolBar->pickOne(world)))
            continue;
        if (messages && messages->isShowing() && messages->isPointInBar(world))
            continue;
        // Success means that the tap was sent, not that the window has gone; a script checks that
        // with `expect-pop none`.
        return tapInWindow(context, world);
    }
    return StepResult::fail("a point of the screen outside the pop-up's picture",
                            "the picture and the bars cover the screen");
}

// Looks in the top window alone, so while a pop-up is open a prop in the room behind it is not
// found.
StepResult tapProp(ScriptContext& context, int kind) {
    PopupLayer* layer = topLayer();
    engine::Sprite* picture =
        layer ? layer->getCreatedProps(static_cast<PropsType>(kind)) : nullptr;
    // A picture that exists but is hidden counts as absent, as a player could not tap it.
    if (!picture || !picture->isVisible()) {
        return StepResult::fail("a " + kindName(kind) + " lying in " + describeTop(layer),
                                "none there");
    }
    return tapInWindow(context, centreInWorld(picture));
}

StepResult localTouch(ScriptContext& context, const ScriptArgs& args, bool drag) {
    PopupLayer* layer = topLayer();
    if (!layer)
        return StepResult::fail("a window on screen", "none");
    // Reads the pair of numbers that starts at `first`: a drag uses at(0) and at(2), that is
    // arguments 0 to 3, so `drag` may be true only for a command with four numbers.
    auto at = [&](std::size_t first) {
        return localToWorld(layer, Vec2(static_cast<float>(args.number(first)),
                                        static_cast<float>(args.number(first + 1))));
    };
    return drag ? dragInWindow(context, at(0), at(2)) : tapInWindow(context, at(0));
}

// ------------------------------------------------------------------------------ expectations

StepResult expectPop(const ScriptArgs& args) {
    const int wanted = args.integer(0);
    // Both sides use -1 for no pop-up, the parser for the word none and the director for its
    // current tag, so plain equality covers that case too.
    const int found = director()->getCurrentPopGameWindTag();
    if (found == wanted)
        return StepResult::ok();
    auto name = [](int tag) {
        return tag == -1 ? std::string("no pop-up") : "pop-up " + std::to_string(tag);
    };
    return StepResult::fail(name(wanted), name(found));
}

// `expect-item KIND` passes with one copy or more, `expect-item KIND N` with exactly N. With two
// copies in the bar the first passes and a count of 1 fails; a count of 0 passes on a bar without
// any.
StepResult expectItem(ScriptContext& context, const ScriptArgs& args) {
    letItemsLand(context);
    const int kind = args.integer(0);
    int count = 0;
    for (ToolItem* item : barItems())
        count += item->getType() == kind ? 1 : 0;
    const bool exact = args.size() == 2;
    if (exact ? count == args.integer(1) : count > 0)
        return StepResult::ok();
    const std::string wanted =
        exact ? std::to_string(args.integer(1)) + " of " + kindName(kind) : kindName(kind);
    return StepResult::fail(wanted + " in the bar", describeBar());
}

StepResult expectState(const ScriptArgs& args) {
    const int tag = args.integer(0);
    const int wantedState = args.integer(1);
    GameWind* wind = nullptr;
    std::string where;
    // With a third argument the window is taken from the factory by its tag, so a hotspot can be
    // checked in a window that is not on top. Without it the top window is meant, a pop-up before
    // the base window.
    if (args.size() == 3) {
        wind = GameLayerFactory::getFactory()->getGameWind(args.integer(2));
        where = "window " + std::to_string(args.integer(2));
    } else {
        PopupLayer* layer = topLayer();
        wind = layer ? layer->getGameWind() : nullptr;
        where = describeTop(layer);
    }
    const std::string wanted =
        "hotspot " + std::to_string(tag) + " in state " + std::to_string(wantedState);
    if (!wind)
        return StepResult::fail(wanted, "no " + where);
    NPC* npc = wind->getNPC(tag);
    if (!npc)
        return StepResult::fail(wanted, where + " without that hotspot");
    // A hotspot with no current state counts as being in state 0, so STATE 0 can be used to expect
    // that.
    const int found = npc->getCurrentState() ? npc->getCurrentState()->getTag() : 0;
    if (found == wantedState)
        return StepResult::ok();
    return StepResult::fail(wanted, "state " + std::to_string(found));
}

// Where the hotspot's current state stands in its list: what tells apart two states of one tag.
StepResult expectStateIndex(const ScriptArgs& args) {
    const int tag = args.integer(0);
    const int wantedIndex = args.integer(1);
    // Scripts give the index from 0, while messages count from 1: INDEX 0 is reported as "state 1
    // of its list". The comparison below uses the index as written.
    const std::string wanted = "hotspot " + std::to_string(tag) + " at state " +
                               std::to_string(wantedIndex + 1) + " of its list";
    // The window must be named here, unlike in expectState, and comes from the factory whatever is
    // on screen.
    GameWind* wind = GameLayerFactory::getFactory()->getGameWind(args.integer(2));
    if (!wind)
        return StepResult::fail(wanted, "no window " + std::to_string(args.integer(2)));
    NPC* npc = wind->getNPC(tag);
    if (!npc)
        return StepResult::fail(
            wanted, "window " + std::to_string(args.integer(2)) + " without that hotspot");
    if (npc->getCurrentStateIndex() == wantedIndex)
        return StepResult::ok();
    return StepResult::fail(wanted, "state " + std::to_string(npc->getCurrentStateIndex() + 1));
}

// Empty when there is no message bar or it is not showing, so a text still held by a hidden bar is
// not taken for one the player sees.
std::string messageText() {
    CommunicateLayer* messages = director()->getCommunicateLayer();
    return messages && messages->isShowing() ? messages->getText() : std::string();
}

// ------------------------------------------------------------------------------ registration

using Executor = ScriptCommand::Executor;

// Adapts a function that takes an item kind to the form commands need. It reads argument 0, so the
// command must use a parser that puts the kind first, as parseKindAndCount does.
Executor withKind(StepResult (*act)(ScriptContext&, int)) {
    return [act](ScriptContext& context, const ScriptArgs& args) {
        return act(context, args.integer(0));
    };
}

// Builds the table of commands that act on the game. An entry is the command's name, its usage
// text, its parser and its executor. Simple argument lists use argumentsOf; commands with
// alternatives or item kinds bring a parser of their own.
std::vector<ScriptCommand> touchCommands() {
    const auto number = ArgKind::Number;
    return {
        {"tap-hotspot", "tap-hotspot TAG", argumentsOf({ArgKind::Integer}),
         [](ScriptContext& context, const ScriptArgs& args) {
             Vec2 world;
             // Passes true for `forTap`, so the point avoids props and the bar where it can.
             if (auto result = locateHotspot(args.integer(0), true, world); result.failed())
                 return result;
             return tapInWindow(context, world);
         }},
        {"tap-prop", "tap-prop KIND",
         [](const ScriptTokens& t, ScriptArgs& a) { return parseKindAndCount(t, a, false); },
         withKind(tapProp)},
        {"tap-local", "tap-local X Y", argumentsOf({number, number}),
         [](ScriptContext& context, const ScriptArgs& args) {
             return localTouch(context, args, false);
         }},
        {"drag-local", "drag-local X1 Y1 X2 Y2", argumentsOf({number, number, number, number}),
         [](ScriptContext& context, const ScriptArgs& args) {
             return localTouch(context, args, true);
         }},
        {"close-pop", "close-pop", argumentsOf({}),
         [](ScriptContext& context, const ScriptArgs&) { return closePop(context); }},
        {"open-bar", "open-bar", argumentsOf({}),
         [](ScriptContext& context, const ScriptArgs&) { return openBarIfNeeded(context); }},
        {"close-bar", "close-bar", argumentsOf({}),
         [](ScriptContext& context, const ScriptArgs&) { return closeBarIfNeeded(context); }},
        {"message-log", "message-log open|close", argumentsOf({ArgKind::Text}),
         [](ScriptContext& context, const ScriptArgs& args) {
             // The parser accepts any text here, so the two words are checked when the command
             // runs, before any touch.
             if (args.text(0) != "open" && args.text(0) != "close")
                 return StepResult::fail("message-log open or close", "'" + args.text(0) + "'");
             return toggleMessageLog(context, args.text(0) == "open");
         }},
        {"click-item", "click-item KIND",
         [](const ScriptTokens& t, ScriptArgs& a) { return parseKindAndCount(t, a, false); },
         withKind(clickItem)},
        {"use-item", "use-item KIND",
         [](const ScriptTokens& t, ScriptArgs& a) { return parseKindAndCount(t, a, false); },
         withKind(useItem)},
        {"drag-item", "drag-item KIND to-hotspot TAG | drag-item KIND to-item KIND2", parseDragItem,
         [](ScriptContext& context, const ScriptArgs& args) {
             // Argument 2 is a hotspot tag in the first case and an item kind in the second, as
             // parseDragItem stored it.
             if (args.text(1) == "to-hotspot")
                 return dragItemToHotspot(context, args.integer(0), args.integer(2));
             return dragItemToItem(context, args.integer(0), args.integer(2));
         }},
        {"menu", "menu home | menu restart [yes|no] | menu exit [yes|no]", parseMenu, pressMenu},
        {"main-menu", "main-menu play|continue|settings",
         oneChoiceOf({"play", "continue", "settings"}),
         [](ScriptContext& context, const ScriptArgs& args) {
             return pressMainMenu(context, args.text(0));
         }},
        {"back", "back", argumentsOf({}),
         [](ScriptContext& context, const ScriptArgs&) {
             // Calls the director directly, with no touch behind it, and then waits a step so the
             // next command does not run in the same instant.
             GameDirector::getDirector()->onBackPressed();
             context.stepWait();
             return StepResult::ok();
         }},
        {"panel", "panel BUTTON", argumentsOf({ArgKind::Word}),
         [](ScriptContext& context, const ScriptArgs& args) {
             return pressPanelButton(context, args.text(0));
         }},
        {"alert", "alert yes|never", oneChoiceOf({"yes", "never"}),
         [](ScriptContext& context, const ScriptArgs& args) {
             return answerRating(context, args.text(0));
         }},
    };
}

// Builds the table of commands that read the game and compare. It also holds `say`,
// `wait-messages` and `state`, which expect nothing in particular but speak, wait and print.
std::vector<ScriptCommand> expectationCommands() {
    const auto integer = ArgKind::Integer;
    return {
        {"expect-window", "expect-window TAG", argumentsOf({integer}),
         [](ScriptContext&, const ScriptArgs& args) {
             // Compares the base window only; a pop-up lying over it is the business of
             // `expect-pop`.
             const int found = director()->getCurrentBaseGameWindTag();
             if (found == args.integer(0))
                 return StepResult::ok();
             return StepResult::fail(
                 "window " + std::to_string(args.integer(0)),
                 found == -1 ? std::string("no base window") : "window " + std::to_string(found));
         }},
        {"expect-pop", "expect-pop TAG|none", parsePopTag,
         [](ScriptContext&, const ScriptArgs& args) { return expectPop(args); }},
        {"expect-item", "expect-item KIND [N]",
         [](const ScriptTokens& t, ScriptArgs& a) { return parseKindAndCount(t, a, true); },
         [](ScriptContext& context, const ScriptArgs& args) { return expectItem(context, args); }},
        {"expect-no-item", "expect-no-item KIND",
         [](const ScriptTokens& t, ScriptArgs& a) { return parseKindAndCount(t, a, false); },
         [](ScriptContext& context, const ScriptArgs& args) {
             // Needed for an absence just as for a presence: an item in flight is not yet in the
             // list, and without the wait this would pass a moment before the item lands.
             letItemsLand(context);
             if (!firstBarItem(args.integer(0)))
                 return StepResult::ok();
             return StepResult::fail("no " + kindName(args.integer(0)) + " in the bar",
                                     describeBar());
         }},
        {"expect-state", "expect-state TAG STATE [WINDOW]",
         argumentsOf({integer, integer}, {integer}),
         [](ScriptContext&, const ScriptArgs& args) { return expectState(args); }},
        {"expect-state-index", "expect-state-index TAG INDEX WINDOW",
         argumentsOf({integer, integer, integer}, {}),
         [](ScriptContext&, const ScriptArgs& args) { return expectStateIndex(args); }},
        {"expect-message", "expect-message TEXT", argumentsOf({ArgKind::Text}),
         [](ScriptContext&, const ScriptArgs& args) {
             const std::string shown = messageText();
             // Part of the line is enough, with case and spaces as written, so a script can quote
             // a few words of a long message.
             if (shown.find(args.text(0)) != std::string::npos)
                 return StepResult::ok();
             // A line waiting for the one on the bar to be read is certain to show.
             for (const std::string& waiting : CommunicateLayer::pendingTexts())
                 if (waiting.find(args.text(0)) != std::string::npos)
                     return StepResult::ok();
             return StepResult::fail("a message containing '" + args.text(0) + "'",
                                     shown.empty() ? std::string("no message") : "'" + shown + "'");
         }},
        {"expect-panel", "expect-panel NAME|none", argumentsOf({ArgKind::Word}),
         [](ScriptContext&, const ScriptArgs& args) { return expectPanel(args.text(0)); }},
        {"expect-label", "expect-label BUTTON TEXT", argumentsOf({ArgKind::Word, ArgKind::Text}),
         [](ScriptContext&, const ScriptArgs& args) {
             const MenuPanel* panel = MenuPanel::top();
             // The button need only exist: a hidden or disabled one still has a label to compare,
             // so usableButton is not asked.
             if (!panel || !panel->getButton(args.text(0)))
                 return StepResult::fail("a " + args.text(0) + " button", panelName(panel));
             const std::string shown = panel->getLabel(args.text(0));
             // The whole label must match, unlike the part of a text that `expect-message`
             // accepts.
             if (shown == args.text(1))
                 return StepResult::ok();
             return StepResult::fail("'" + args.text(1) + "'", "'" + shown + "'");
         }},
        {"expect-language", "expect-language en|zh", oneChoiceOf({"en", "zh"}),
         [](ScriptContext&, const ScriptArgs& args) {
             const bool chinese =
                 GameInforEditer::isChinese(GameInforEditer::getGameInfor()->getLanguage());
             // There are two outcomes only: any language that isChinese denies is reported as en.
             const std::string found = chinese ? "zh" : "en";
             if (found == args.text(0))
                 return StepResult::ok();
             return StepResult::fail("language " + args.text(0), "language " + found);
         }},
        {"say", "say TEXT", argumentsOf({ArgKind::Text}),
         [](ScriptContext&, const ScriptArgs& args) {
             // As the game says a line: it waits its turn, wraps and goes to the log.
             CommunicateLayer* messages = director()->getCommunicateLayer();
             if (!messages)
                 return StepResult::fail("the message bar", "none");
             messages->setText(args.text(0), true, false);
             // Says no more than that the line was handed over; `wait-messages` lets a script wait
             // for it to be shown.
             return StepResult::ok();
         }},
        {"wait-messages", "wait-messages", argumentsOf({}),
         [](ScriptContext& context, const ScriptArgs&) {
             // Until the bar has caught up: nothing waits, and no line of a room left is on it.
             constexpr double kPatienceSeconds = 120.0;
             CommunicateLayer* messages = director()->getCommunicateLayer();
             // Advances the game in slices of 0.1 seconds, about 1200 of them before it gives up
             // at 120. A bar that has caught up passes with no time run, and so does a game
             // without a message bar.
             for (double waited = 0.0; messages && !messages->isCaughtUp(); waited += 0.1) {
                 // Tested before the next slice, so the failure reports how many lines wait at the
                 // moment the patience runs out.
                 if (waited >= kPatienceSeconds)
                     return StepResult::fail(
                         "the message bar caught up",
                         std::to_string(CommunicateLayer::pendingCount()) + " lines still waiting");
                 context.runFor(0.1);
             }
             return StepResult::ok();
         }},
        {"expect-bar", "expect-bar open|folded", argumentsOf({ArgKind::Text}),
         [](ScriptContext&, const ScriptArgs& args) {
             if (args.text(0) != "open" && args.text(0) != "folded")
                 return StepResult::fail("expect-bar open or folded", "'" + args.text(0) + "'");
             ToolLayer* toolBar = bar();
             // Without a bar the text is "no bag", which equals neither accepted word, so both
             // `expect-bar open` and `expect-bar folded` fail then.
             const std::string found = !toolBar                  ? "no bag"
                                       : toolBar->isBarShowing() ? "open"
                                                                 : "folded";
             if (found == args.text(0))
                 return StepResult::ok();
             return StepResult::fail("the bag " + args.text(0), found);
         }},
        {"expect-used-masks", "expect-used-masks N", argumentsOf({integer}),
         [](ScriptContext&, const ScriptArgs& args) {
             const int found = GameLogic::getUsedMaskNum();
             if (found == args.integer(0))
                 return StepResult::ok();
             return StepResult::fail(std::to_string(args.integer(0)) + " used masks",
                                     std::to_string(found));
         }},
        {"expect-main-menu", "expect-main-menu", argumentsOf({}),
         [](ScriptContext&, const ScriptArgs&) {
             if (mainMenu())
                 return StepResult::ok();
             // Names the window that is up instead, which shows how far the script has strayed
             // from the menu.
             return StepResult::fail("the main menu on screen", describeTop(topLayer()));
         }},
        {"state", "state", argumentsOf({}),
         [](ScriptContext& context, const ScriptArgs&) {
             // Starts the object on a line of its own: resumedState in GameInvariants.cpp runs the
             // game with this command last and takes the last output line beginning with '{' as
             // the state. std::endl also flushes it at once.
             context.out() << compactJson(stateJson(GameState::capture())) << std::endl;
             return StepResult::ok();
         }},
    };
}

}  // namespace

// Searches the kinds from 0 to kPropsKindCount - 1 for an exact match, case included. An unknown
// name gives an empty optional and not a number, as 0 is itself a kind.
std::optional<int> propsKindByName(const std::string& name) {
    for (int kind = 0; kind < kPropsKindCount; ++kind) {
        if (name == propsKindEnumName(kind))
            return kind;
    }
    return std::nullopt;
}

// The reverse of propsKindByName. A kind without a name gives an empty string, never a null
// pointer, so callers can add it to a text; kindName puts the number in its place.
std::string propsKindName(int kind) {
    const char* name = propsKindEnumName(kind);
    return name ? name : "";
}

// Returns false when the registry refused at least one command, but adds the others all the same.
bool registerGameScriptCommands(ScriptCommandRegistry& registry) {
    bool all = true;
    // Goes through the two table functions by pointer and calls each once, so its commands are
    // fresh objects that can be moved into the registry.
    for (auto* group : {&touchCommands, &expectationCommands}) {
        // In the line below add() stands to the left of `&& all` on purpose: the other way round,
        // the first refusal would short-circuit the rest and leave them out.
        for (ScriptCommand& command : (*group)())
            all = registry.add(std::move(command)) && all;
    }
    return all;
}

}  // namespace host
