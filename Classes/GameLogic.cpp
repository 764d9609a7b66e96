/*
 * Holds the puzzle rules: which props a window shows, what a tap or a dropped item does to a
 * hotspot, and how items are used or combined. Progress lives mostly in the hotspots' current
 * states, which the rules test and advance, plus three globals for worn masks and the locker.
 * Items enter the bar through addOneToToolLayer, which also calls onGetProps so the giver can move
 * on. The sliding-tile locker and the trash can handle touches themselves, and their bool results
 * tell the caller whether the touch was taken. The ending window adds a rating request and a timed
 * opening of the credits.
 */
#include "GameLogic.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "CommunicateLayer.h"
#include "ContentTags.h"
#include "CreditsPanel.h"
#include "GameAssert.h"
#include "GameDirector.h"
#include "GameInforEditer.h"
#include "GameLayerFactory.h"
#include "KroAlert.h"
#include "KroShareKit.h"
#include "KroStrings.h"
#include "MenuPanel.h"
#include "Music.h"
#include "NPC.h"
#include "PopupLayer.h"
#include "ResourcePathManager.h"
#include "SpriteHelper.h"
#include "ToolItem.h"
#include "ToolLayer.h"
#include "engine/action.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/sprite.h"

namespace {

const char* const kSource = "jni/../../Classes/GameLogic";

// The puzzle state lives beside the rules object: save-and-resume and the director reset it
// without needing the singleton.
int g_usedMaskNum = 0;
// Says whether the tiles' cells mean anything yet. createLocker keeps the cells when it is set and
// lays the tiles out afresh when it is not.
bool g_chessBoardBuilt = false;
// Set when the key is used on the solved board. It decides whether the locker door and the paper
// show when the close-up is built again.
bool g_chessBoard4Opened = false;

// Two slots, because a replacement must be removable: getLogic prefers the second, and setting
// that back to null brings the game's own rules back.
GameLogic* g_gameLogic = nullptr;  // the game's own rules, once created
GameLogic* g_replacedLogic = nullptr;

using namespace ContentTags;
// Chessboard::init reads one scramble entry per tile, so a list of another length must not
// compile.
static_assert(kStartingScramble.size() == Chessboard::kTileCount);

const char* const kCreditsKey = "GameLogic::credits";

// A rubbish piece of the trash can: picture and point on the can's background.
struct TrashPiece {
    const char* picture;
    engine::Vec2 point;
};

const TrashPiece kTrashPieces[] = {
    {"PKG1_SCE_4_SL_1_rubbish_1.png", {447.f, 106.f}},
    {"PKG1_SCE_4_SL_1_rubbish_2.png", {271.f, 367.f}},
    {"PKG1_SCE_4_SL_1_rubbish_3.png", {395.f, 352.f}},
    {"PKG1_SCE_4_SL_1_rubbish_4.png", {301.f, 286.f}},
    {"PKG1_SCE_4_SL_1_rubbish_5.png", {373.f, 260.f}},
    {"PKG1_SCE_4_SL_1_rubbish_6.png", {317.f, 165.f}},
    {"PKG1_SCE_4_SL_1_rubbish_7.png", {461.f, 236.f}},
    {"PKG1_SCE_4_SL_1_rubbish_8.png", {233.f, 245.f}},
    {"PKG1_SCE_4_SL_1_rubbish_9.png", {492.f, 345.f}},
    {"PKG1_SCE_4_SL_1_rubbish_10.png", {537.f, 242.f}},
};

// The bar can be null, so users of this helper test the result before touching it.
ToolLayer* toolBar() {
    return GameDirector::getDirector()->getToolLayer();
}

bool everHeld(PropsType type) {
    ToolLayer* bar = toolBar();
    return bar && bar->isPropsPickedUp(type);
}

// Gives 0 for a missing hotspot or one without a state, so comparisons with a state tag need no
// null checks of their own.
int stateTagOf(const NPC* npc) {
    const NPC_State* state = npc ? npc->getCurrentState() : nullptr;
    return state ? state->getTag() : 0;
}

bool isOneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The old lady takes these three kinds alike, in any order.
bool isRing(PropsType type) {
    return type == Props_Wanglaoji_Ring_Pull || type == Props_Ring_WC || type == Props_Ring_Rubbish;
}

// The range is tested first because the type is used directly as an index into kPropsKinds; a type
// outside the table counts as not usable.
bool isUsable(PropsType type) {
    return type >= 0 && type < kPropsKindCount && kPropsKinds[type].usable;
}

std::string resolved(const std::string& picture) {
    return ResourcePathManager::getManager()->getPath(picture);
}

engine::Vec2 spritePosition(const NPC* npc) {
    const engine::Sprite* sprite = npc ? npc->getRelativedSprite() : nullptr;
    return sprite ? sprite->getPosition() : engine::Vec2();
}

// Keeps v within [low, high], raising it first so a range narrower than the value holds low.
float clampRaisedFirst(float v, float low, float high) {
    if (v < low)
        v = low;
    // Tested second, so high wins if the limits cross: with low 60 and high 40, a value of 10
    // becomes 60 and then 40.
    if (v > high)
        v = high;
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------- Chessboard

engine::Vec2 Chessboard::getGridPos(int cell) {
    // Cells count from 1, row by row from the top left, three to a row. Cell 5 has index 4, so
    // column 1 and row 1, which gives (406, 289); cell 9 gives (566, 129).
    const int index = cell - 1;
    return {246.f + 160.f * static_cast<float>(index % 3),
            449.f - 160.f * static_cast<float>(index / 3)};
}

// The tile's index fixes its picture for good: index 0 shows picture 1. Where the tile lies is
// kept apart from this, in the item's id.
engine::Sprite* Chessboard::createTileSprite(int index, engine::Node* node) {
    const std::string picture =
        SpriteHelper::splicingNum_String("PKG1_SCE_4_SL_2_cabinet_%d.png", index + 1);
    engine::Sprite* sprite = engine::Sprite::create(resolved(picture));
    if (node)
        node->addChild(sprite, 0);
    return sprite;
}

// Puts each tile in its home cell first, and moves them to the scramble only if the locker has not
// been opened. A locker already opened therefore shows the solved order.
void Chessboard::init(engine::Node* node, bool opened) {
    boardNode = node;
    for (int i = 0; i < kTileCount; ++i) {
        ChessboardItem& item = items[i];
        item.sprite = createTileSprite(i, node);
        item.id = i + 1;
        item.sprite->setPosition(getGridPos(item.id));
    }
    if (opened)
        return;
    for (int i = 0; i < kTileCount; ++i) {
        items[i].id = kStartingScramble[i];
        items[i].sprite->setPosition(getGridPos(items[i].id));
    }
}

// Gives the tiles new sprites in the background of a newly opened close-up, at the cells they
// already hold. It is the counterpart of init for a board that was laid out before.
void Chessboard::sortItems(engine::Node* node) {
    boardNode = node;
    for (int i = 0; i < kTileCount; ++i) {
        items[i].sprite = createTileSprite(i, node);
        items[i].sprite->setPosition(getGridPos(items[i].id));
    }
}

// Takes the cells as given, so the caller must have checked them with isArrangement, as
// restoreChessboardCells does.
void Chessboard::placeTiles(const Cells& cells) {
    // Sprites of an earlier layout may have gone with their screen: none is kept, and the
    // tiles are shown again by sortItems.
    boardNode = nullptr;
    for (int i = 0; i < kTileCount; ++i) {
        items[i].id = cells[i];
        items[i].sprite = nullptr;
    }
}

Chessboard::Cells Chessboard::cells() const {
    Cells cells{};
    for (int i = 0; i < kTileCount; ++i)
        cells[i] = items[i].id;
    return cells;
}

bool Chessboard::isArrangement(const Cells& cells) {
    std::array<bool, kCellCount + 1> held{};
    for (int cell : cells) {
        // The range test has to come first, since the cell is then used as an index; the array has
        // one extra slot because cells start at 1. Cells 4 and 4 fail on the second 4, as two
        // tiles cannot share a cell.
        if (cell < 1 || cell > kCellCount || held[cell])
            return false;
        held[cell] = true;
    }
    return true;
}

engine::Sprite* Chessboard::pickLockerItem(engine::Vec2 point) const {
    if (!boardNode)
        return nullptr;
    // The touch comes in world coordinates while the tiles' bounding boxes are in the space of the
    // board, their parent.
    const engine::Vec2 local = boardNode->convertToNodeSpace(point);
    for (const ChessboardItem& item : items) {
        if (item.sprite && item.sprite->getBoundingBox().containsPoint(local))
            return item.sprite;
    }
    return nullptr;
}

// Finds the lowest cell that no tile holds by trying each in turn. The empty cell is not stored,
// so it cannot disagree with the tiles.
int Chessboard::getSpaceGridId() const {
    for (int cell = 1; cell <= kCellCount; ++cell) {
        const bool held =
            std::any_of(items.begin(), items.end(),
                        [cell](const ChessboardItem& item) { return item.id == cell; });
        if (!held)
            return cell;
    }
    GameAssert::raise(kSource, "getSpaceGridId", 139);
    return -1;
}

const ChessboardItem* Chessboard::findItem(const engine::Sprite* sprite) const {
    if (!sprite)
        return nullptr;
    for (const ChessboardItem& item : items) {
        if (item.sprite == sprite)
            return &item;
    }
    return nullptr;
}

ChessboardItem* Chessboard::findItem(const engine::Sprite* sprite) {
    // as_const selects the const overload; without it the method would call itself forever.
    // Casting the const away is allowed because this object is not const.
    return const_cast<ChessboardItem*>(std::as_const(*this).findItem(sprite));
}

// Moves a tile into the empty cell if the two are neighbours, and returns false with nothing
// changed otherwise. From cell 5 the tile may go to 2, 4, 6 or 8; from 4 it may not go to 3, which
// is the end of the row above.
bool Chessboard::oneStep(engine::Sprite* sprite, bool animated) {
    ChessboardItem* item = findItem(sprite);
    if (!item) {
        engine::log("oneStep ---> not found the item.....");
        return false;
    }
    const int space = getSpaceGridId();
    const int cell = item->id;
    // Left and right moves must stay in the row: the cells' numbers run on across rows.
    const bool legal = (space == cell - 1 && cell % 3 != 1) ||
                       (space == cell + 1 && cell % 3 != 0) || space == cell - 3 ||
                       space == cell + 3;
    // The test on space is needed besides legal: with no empty cell getSpaceGridId gives -1, and
    // for a tile in cell 2 that equals cell - 3.
    if (!legal || space < 1) {
        engine::log("Item%d can not move to grid%d", cell, space);
        return false;
    }
    const engine::Vec2 target = getGridPos(space);
    if (animated) {
        sprite->runAction(engine::MoveTo::create(kMoveSeconds, target));
    } else {
        sprite->setPosition(target);
    }
    // The cell changes at once, even while the picture is still sliding, so checkSuccess and the
    // next step work with the finished move.
    item->id = space;
    return true;
}

// Returns the cell the tile lies in now, not the number on its picture; the two agree when the
// tile is at home.
int Chessboard::getItemId(engine::Sprite* sprite) const {
    const ChessboardItem* item = findItem(sprite);
    if (!item) {
        GameAssert::raise(kSource, "getItemId", 198);
        return 0;
    }
    return item->id;
}

// Solved means tile i lies in cell i + 1 for each index, which leaves the empty cell after the
// tiles.
bool Chessboard::checkSuccess() const {
    for (int i = 0; i < kTileCount; ++i) {
        if (items[i].id != i + 1)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------- singleton

GameLogic* GameLogic::getLogic() {
    // The game's own rules are created on the first call that finds no replacement, and stay for
    // the life of the process.
    if (g_replacedLogic)
        return g_replacedLogic;
    if (!g_gameLogic)
        g_gameLogic = new GameLogic();
    return g_gameLogic;
}

// Returns the former replacement so a caller can put it back afterwards. Nothing is deleted here;
// the caller keeps charge of both objects.
GameLogic* GameLogic::replaceLogic(GameLogic* logic) {
    GameLogic* previous = g_replacedLogic;
    g_replacedLogic = logic;
    return previous;
}

// Eleven is the ten pieces of kTrashPieces and the ring.
GameLogic::GameLogic() : trashList(11) {}
GameLogic::~GameLogic() = default;

// ---------------------------------------------------------------------------- common operations

void GameLogic::msg(std::string text) {
    // Counted even when there is no message bar, because onGettedPropsNPC_Business compares this
    // number to learn whether a rule has answered.
    ++messagesShown;
    CommunicateLayer* bar = GameDirector::getDirector()->getCommunicateLayer();
    if (bar)
        bar->setText(std::move(text), true, false);
}

void GameLogic::removeOneFromToolLayer(ToolItem* item) {
    ToolLayer* bar = toolBar();
    if (bar && item)
        bar->removeOne(item);
}

// The one path by which rules put an item in the bar and tell its giver. Items made from other
// items pass a null layer and window, for which onGetProps does nothing.
void GameLogic::addOneToToolLayer(PopupLayer* layer, GameWind* wind, ToolItem* item) {
    ToolLayer* bar = toolBar();
    if (!bar || !item)
        return;
    bar->addOne(item);
    onGetProps(layer, wind, item->getType());
}

void GameLogic::showStateMsg(NPC* npc) {
    if (npc && npc->getCurrentState())
        msg(npc->getCurrentState()->getMsg());
}

void GameLogic::advanceAndShow(NPC* npc) {
    // The step comes first, so the words shown are those of the new state. The hotspot must not be
    // null here, unlike in showStateMsg.
    npc->nextState(false);
    showStateMsg(npc);
}

void GameLogic::showString(const char* key) {
    msg(KroStrings::getValue(key));
}

void GameLogic::showNotNeedMsg(NPC* npc) {
    if (npc && npc->getCurrentState())
        msg(npc->getCurrentState()->getNotNeedMsg());
}

// Puts the prop on the close-up's pop base, so the point is in that node's coordinates. Without a
// layer nothing is made and the result is null.
engine::Sprite* GameLogic::placeProp(PopupLayer* layer, PropsType type, const char* picture,
                                     engine::Vec2 point, int zOrder) {
    if (!layer)
        return nullptr;
    return layer->simpleCreateProps_Res(type, picture, layer->getPopBase(), point, zOrder);
}

// ---------------------------------------------------------------------------- puzzle state

int GameLogic::getUsedMaskNum() {
    return g_usedMaskNum;
}
void GameLogic::setUsedMaskNum(int count) {
    g_usedMaskNum = count;
}
bool GameLogic::isChessBoard4Opened() {
    return g_chessBoard4Opened;
}
void GameLogic::setChessBoard4Opend(bool opened) {
    g_chessBoard4Opened = opened;
}

// Gives no value until the locker has been laid out or restored, since the tiles' cells mean
// nothing before that.
std::optional<Chessboard::Cells> GameLogic::getLaidOutChessboardCells() {
    if (!g_chessBoardBuilt)
        return std::nullopt;
    return getLogic()->getChessboard().cells();
}

// Refuses cells that are out of range or doubled before anything changes, so a failed restore
// leaves the present board as it was.
bool GameLogic::restoreChessboardCells(const Chessboard::Cells& cells) {
    if (!Chessboard::isArrangement(cells))
        return false;
    getLogic()->getChessboard().placeTiles(cells);
    // The next opening of the locker takes the cells as they are instead of laying out afresh.
    g_chessBoardBuilt = true;
    return true;
}

void GameLogic::clearBufferData() {
    g_usedMaskNum = 0;
    // The tiles keep their old cells, but clearing this flag makes the next createLocker lay them
    // out from the start.
    g_chessBoardBuilt = false;
    g_chessBoard4Opened = false;
    // Every screen is rebuilt after a reset; pointers into the old close-ups must not be used.
    if (g_gameLogic)
        g_gameLogic->forgetScreenObjects();
}

// These members hold references, so old sprites would stay alive and look usable here although
// their screen is gone.
void GameLogic::forgetScreenObjects() {
    lockerInside.reset();
    lockerDoor.reset();
    trashList.clear();
    ringSprite.reset();
    draggedTrash.reset();
    ratingAlert.reset();
}

// ---------------------------------------------------------------------------- window rules

void GameLogic::onGameWindowReady(PopupLayer* layer, GameWind* wind) {
    engine::log("GameLogic::onGameWindowReady");
    if (!layer || !wind)
        return;
    // Covers the props tied to the window itself. Those that depend on a hotspot's state, such as
    // the drawer's contents, are laid out by onNPCCreate.
    switch (wind->getTag()) {
        case kWindEnding:
            if (GameInforEditer::getGameInfor()->needComments())
                showCommentsAlert(layer);
            scheduleCredits(layer);
            break;
        case kWindPillow:
            placeProp(layer, Props_Mask, "PKG1_SCE_2_SL_1_mask.png", {370.f, 277.f});
            break;
        case kWindTrousers:
            placeProp(layer, Props_Mask_KuZi, "PKG1_SCE_2_SL_4_mask.png", {360.f, 329.f});
            break;
        case kWindTrashCan:
            // The pieces are built on the background, not the pop base, because their points and
            // the dragging are in the background's coordinates.
            createTrashCan(layer, wind->getRelativedBg());
            break;
        case kWindLocker:
            createLocker(layer, wind->getRelativedBg());
            break;
        case kWindWashroomBin:
            placeProp(layer, Props_RMB_10, "PKG1_SCE_6_SL_1_RMB_10.png", {408.f, 392.f});
            break;
        default:
            break;
    }
}

// Tells from the game state alone which props wait in a window, without a layer or sprites. It
// repeats conditions used in onNPCCreate and createLocker, so a condition changed there has to be
// changed here as well.
std::vector<PropsType> GameLogic::propsLaidOutIn(const GameWind* wind) {
    std::vector<PropsType> kinds;
    if (!wind)
        return kinds;
    switch (wind->getTag()) {
        case kWindPillow:
            kinds.push_back(Props_Mask);
            break;
        case kWindTrousers:
            kinds.push_back(Props_Mask_KuZi);
            break;
        case kWindWashroomBin:
            kinds.push_back(Props_RMB_10);
            break;
        case kWindLocker:
            // The paper lies behind the locker door, so it counts only after the key was used.
            if (g_chessBoard4Opened)
                kinds.push_back(Props_Paper);
            break;
        default:
            break;
    }
    for (const NPC* npc : wind->getNPCs()) {
        const int state = stateTagOf(npc);
        if (npc->getTag() == kNpcDrawer && state == kStateDrawerOpen && npc->isAct())
            kinds.insert(kinds.end(), {Props_Wanglaoji, Props_Screwdriver});
        if (npc->getTag() == kNpcClockBack && state == kStateClockOpen)
            kinds.push_back(Props_RMB_5);
        if (npc->getTag() == kNpcSash && state == kStateSashOpen)
            kinds.push_back(Props_Key);
    }
    // Filtered last and for all kinds together: a prop that was picked up once no longer waits in
    // its window, whatever state the hotspot is in.
    std::erase_if(kinds, [](PropsType kind) { return everHeld(kind); });
    return kinds;
}

// Lays out again what a hotspot's state implies when its close-up is built, so props not yet taken
// reappear after the window was closed or the game was resumed.
void GameLogic::onNPCCreate(PopupLayer* layer, GameWind*, NPC* npc) {
    if (!layer || !npc)
        return;
    const int state = stateTagOf(npc);
    if (npc->getTag() == kNpcDrawer && state == kStateDrawerOpen && npc->isAct())
        creatGuiziWanglaoji_LuoSiDao(layer);
    if (npc->getTag() == kNpcClockBack && state == kStateClockOpen)
        creatShiZhongDaoju(layer);
    // The key stays on the ledge of an open window until taken, as the tap that opened it laid
    // it out: a close-up opened again shows it again (it is left out once held).
    if (npc->getTag() == kNpcSash && state == kStateSashOpen)
        placeSashKey(layer);
}

void GameLogic::onNPCStateChanged(PopupLayer* layer, GameWind*, NPC* npc) {
    // The drawer and the clock clear the props first and add them back only for the open state.
    // This prevents a second copy on reopening and takes the props away on closing.
    if (!layer || !npc)
        return;
    const int state = stateTagOf(npc);
    if (npc->getTag() == kNpcDrawer) {
        layer->removeAllPickableItems();
        if (state == kStateDrawerOpen)
            creatGuiziWanglaoji_LuoSiDao(layer);
    } else if (npc->getTag() == kNpcClockBack) {
        layer->removeAllPickableItems();
        if (state == kStateClockOpen)
            creatShiZhongDaoju(layer);
    }
}

void GameLogic::onNPCActiveChanged(PopupLayer* layer, GameWind*, NPC* npc) {
    // The same clearing and rebuilding as for a state change, but the drawer must also be active,
    // so turning it inactive hides the bottle and the screwdriver.
    if (!layer || !npc)
        return;
    const int state = stateTagOf(npc);
    if (npc->getTag() == kNpcDrawer) {
        layer->removeAllPickableItems();
        if (npc->isAct() && state == kStateDrawerOpen)
            creatGuiziWanglaoji_LuoSiDao(layer);
    } else if (npc->getTag() == kNpcClockBack) {
        layer->removeAllPickableItems();
        if (state == kStateClockOpen)
            creatShiZhongDaoju(layer);
    }
}

void GameLogic::onGetProps(PopupLayer* layer, GameWind* wind, PropsType type) {
    if (!layer || !wind)
        return;
    // Holds the hotspot that gave the prop, which then moves on one state. Taking the coin, for
    // example, advances the clock's back from the state that showed it. Kinds not listed return
    // early, and a window without that hotspot is left alone.
    int advanced = 0;
    switch (type) {
        case Props_Mask_KuZi:
            advanced = kNpcPocket;
            break;
        case Props_RMB_5:
            advanced = kNpcClockBack;
            break;
        case Props_Lighter:
            advanced = kNpcOldLady;
            break;
        case Props_Paper:
            advanced = kNpcCabinetTile;
            break;
        case Props_Banlangen:
            advanced = kNpcDoctor;
            break;
        case Props_Chicken:
            advanced = kNpcWorker;
            break;
        default:
            return;
    }
    if (NPC* npc = wind->getNPC(advanced))
        npc->nextState(false);
}

// ---------------------------------------------------------------------------- tap rules

void GameLogic::onClickNPC_Business(PopupLayer* layer, GameWind* wind, NPC* npc) {
    if (!npc)
        return;
    // Read before any rule runs, so the tests below see the state in which the hotspot was tapped.
    const int state = stateTagOf(npc);
    switch (npc->getTag()) {
        case kNpcDrawer:
            npc->nextState(false);
            break;
        case kNpcSash:
            tapWindowSash(layer, npc);
            break;
        case kNpcClerk:
        case kNpcWorker:
        case kNpcOldLady:
        case kNpcCubicle:
            // A tap starts the talk from the idle state only. In later states these hotspots wait
            // for an item, which applyDropRule handles, so further taps must not push them on.
            if (state == kStateIdle)
                advanceAndShow(npc);
            break;
        case kNpcDoctor:
            if (state == kStateIdle || state == kStateDoctorRegistered)
                advanceAndShow(npc);
            break;
        case kNpcValve:
            tapValve(wind);
            break;
        case kNpcOldPatient:
        case kNpcNurse:
        case kNpcBoy:
            advanceAndShow(npc);
            break;
        default:
            break;
    }
}

// Each tap moves the sash a step and then makes the props match: the key is removed whatever the
// state was, and laid out again only if the window now stands open.
void GameLogic::tapWindowSash(PopupLayer* layer, NPC* npc) {
    npc->nextState(true);
    if (!layer)
        return;
    layer->removeAllPickableItems();
    if (stateTagOf(npc) == kStateSashOpen)
        placeSashKey(layer);
}

void GameLogic::placeSashKey(PopupLayer* layer) {
    placeProp(layer, Props_Key, "PKG1_SCE_4_SL_3_key.png", {448.f, 68.f});
}

void GameLogic::tapValve(GameWind* wind) {
    // The valve works another hotspot of the same window, the tap, so that one is looked up and
    // changed. The valve itself keeps its state.
    NPC* tap = wind ? wind->getNPC(kNpcTap) : nullptr;
    if (!tap) {
        engine::log("Error : GameLogic::onClickNPC_Business --> hotspot %d not found in window %d",
                    kNpcTap, wind ? wind->getTag() : -1);
        return;
    }
    // Running turns to off and any other state turns to running, so the first tap on the valve
    // starts the water whatever state the tap began in.
    tap->changeState(stateTagOf(tap) == kStateTapRunning ? kStateTapOff : kStateTapRunning, false);
    showStateMsg(tap);
}

bool GameLogic::canSwapScene(PopupLayer*, GameWind*, GameWind*, NPC* npc) {
    engine::log("GameLogic::canSwapScene");
    // The remedy brings the player to the gate, and nothing leads there from inside: walking
    // back into the hall would leave no way out of the game. The bus is already in sight.
    if (npc && npc->getTag() == kNpcGateToHall) {
        msg(KroStrings::getValue("noWayBack"));
        return false;
    }
    if (!npc || npc->getTag() != kNpcGuard)
        return true;
    // Counts masks put on, not masks in the bag: onToolItemClickedToUse raises the number. The
    // masks are asked for before the fare, and each refusal sets the state whose words name what
    // is lacking.
    if (g_usedMaskNum < kMasksNeeded) {
        tapExitGuard(npc, kStateGuardWantsMasks);
        return false;
    }
    if (!everHeld(Props_RMB_5)) {
        tapExitGuard(npc, kStateGuardWantsFare);
        return false;
    }
    tapExitGuard(npc, kStateGuardLetsThrough);
    return true;
}

// Sets the guard's state directly instead of stepping, so he can go back to asking for masks or
// the fare no matter what he said last.
void GameLogic::tapExitGuard(NPC* npc, int stateTag) {
    npc->changeState(stateTag, false);
    showStateMsg(npc);
}

bool GameLogic::canPopUpWind(PopupLayer*, GameWind*, GameWind*, NPC*) {
    engine::log("GameLogic::canPopUpWind");
    return true;
}

// ---------------------------------------------------------------------------- item on hotspot

bool GameLogic::onGettedPropsNPC_Business(PopupLayer* layer, GameWind* wind, NPC* npc,
                                          ToolItem* item, engine::Vec2) {
    if (!npc || !item)
        return false;
    // The rules may take the item out of the bar; keep it alive until they are done.
    engine::RefPtr<ToolItem> keep(item);
    // Remembered to tell a silent refusal from an answered one. A rule that returns false after
    // showing a text has raised the counter, and no second text may replace it.
    const unsigned shownBefore = messagesShown;
    const bool consumed = applyDropRule(layer, wind, npc, item);
    // An item offered where no rule wants it still gets an answer: the hotspot's not-needed
    // text, when it has one, instead of a silent slide back to the bar.
    if (!consumed && messagesShown == shownBefore) {
        NPC_State* state = npc->getCurrentState();
        if (state && !state->getNotNeedMsg().empty())
            msg(state->getNotNeedMsg());
    }
    return consumed;
}

// Picks the rule by hotspot. A rule returns true only when the item was given up, so one that
// merely reacts, like the worker with the lighter, returns false.
bool GameLogic::applyDropRule(PopupLayer* layer, GameWind* wind, NPC* npc, ToolItem* item) {
    switch (npc->getTag()) {
        case kNpcClockBack:
            return dropOnClockBack(layer, npc, item);
        case kNpcClerk:
            return dropOnClerk(npc, item);
        case kNpcWorker:
            return dropOnWorker(layer, wind, npc, item);
        case kNpcOldLady:
            return dropOnOldLady(layer, wind, npc, item);
        case kNpcCubicle:
            return dropOnCubicle(layer, wind, npc, item);
        case kNpcDoctor:
            return dropOnDoctor(layer, wind, npc, item);
        case kNpcCabinetTile:
            return dropOnCabinetTile(layer, npc, item);
        case kNpcTap:
            return dropOnTap(npc, item);
        default:
            return false;
    }
}

void GameLogic::exchange(PopupLayer* layer, GameWind* wind, ToolItem* item, PropsType given,
                         engine::Vec2 position) {
    // The item is taken from the bar before the gift is added. The gift goes through
    // addOneToToolLayer, so the giver advances once more in onGetProps, on top of the step its own
    // rule made.
    removeOneFromToolLayer(item);
    ToolItem* gift = ToolItem::createItem(given);
    gift->setPosition(position);
    addOneToToolLayer(layer, wind, gift);
}

bool GameLogic::dropOnClockBack(PopupLayer* layer, NPC* npc, ToolItem* item) {
    // Only the shut back on the active side can be unscrewed. Returning without a text leaves the
    // answer to onGettedPropsNPC_Business.
    if (!npc->isAct() || stateTagOf(npc) != kStateClockShut)
        return false;
    if (item->getType() != Props_Screwdriver) {
        showNotNeedMsg(npc);
        return false;
    }
    if (layer)
        creatGuiziWanglaoji_LuoSiDao(layer);
    advanceAndShow(npc);
    removeOneFromToolLayer(item);
    return true;
}

bool GameLogic::dropOnClerk(NPC* npc, ToolItem* item) {
    // An item does not open the conversation: while idle the clerk only repeats his words, and it
    // takes a tap to bring him to the fee.
    const int state = stateTagOf(npc);
    if (state == kStateIdle) {
        showStateMsg(npc);
        return false;
    }
    if (state == kStateClerkRegistered) {
        showNotNeedMsg(npc);
        return false;
    }
    if (state != kStateClerkAsksFee)
        return false;
    if (item->getType() != Props_RMB_5) {
        showNotNeedMsg(npc);
        return false;
    }
    advanceAndShow(npc);
    // Paying also changes a hotspot in another window: the doctor is set to the registered state
    // here, so he is ready when the player walks in. A failed look-up is only logged and the coin
    // is taken all the same.
    GameWind* consulting = GameLayerFactory::getFactory()->getGameWind(kWindConsulting);
    NPC* doctor = consulting ? consulting->getNPC(kNpcDoctor) : nullptr;
    if (doctor) {
        doctor->changeState(kStateDoctorRegistered, true);
    } else if (!consulting) {
        engine::log("Error : GameLogic::onGettedPropsNPC_Business --> window %d not found",
                    kWindConsulting);
    } else {
        engine::log(
            "Error : GameLogic::onGettedPropsNPC_Business --> hotspot %d not found in "
            "window %d",
            kNpcDoctor, kWindConsulting);
    }
    removeOneFromToolLayer(item);
    // A second step with no text of its own, so the words shown stay those of the step just made.
    npc->nextState(false);
    return true;
}

bool GameLogic::dropOnWorker(PopupLayer* layer, GameWind* wind, NPC* npc, ToolItem* item) {
    const int state = stateTagOf(npc);
    const PropsType type = item->getType();
    if (state == kStateIdle) {
        showStateMsg(npc);
        return false;
    }
    if (state == kStateWorkerWantsLight) {
        if (type != Props_Lighter) {
            showNotNeedMsg(npc);
            return false;
        }
        // He only lights his cigarette: the lighter goes back to the bar.
        advanceAndShow(npc);
        return false;
    }
    if (state == kStateWorkerSells) {
        if (type != Props_RMB_10) {
            showNotNeedMsg(npc);
            return false;
        }
        // This step shows his words on the sale; the exchange then adds the chicken, for which
        // onGetProps steps him once more when layer and window are given.
        advanceAndShow(npc);
        exchange(layer, wind, item, Props_Chicken, engine::Vec2());
        return true;
    }
    if (state == kStateWorkerDeal)
        showNotNeedMsg(npc);
    return false;
}

bool GameLogic::dropOnOldLady(PopupLayer* layer, GameWind* wind, NPC* npc, ToolItem* item) {
    // Kept from before the step below. After it the hotspot already stands in the next state, so
    // asking again would hand out the lighter one ring early.
    const int state = stateTagOf(npc);
    if (state == kStateIdle) {
        showStateMsg(npc);
        return false;
    }
    if (state == kStateLadyGivesLighter) {
        showNotNeedMsg(npc);
        return false;
    }
    if (!isOneOf(state, {kStateLadyWantsThree, kStateLadyWantsTwo, kStateLadyWantsOne}))
        return false;
    if (!isRing(item->getType())) {
        showNotNeedMsg(npc);
        return false;
    }
    advanceAndShow(npc);
    // Rings given while she wants three or two are just taken. The one given while she wants one
    // is swapped for the lighter, which appears at her picture.
    if (state == kStateLadyWantsOne) {
        exchange(layer, wind, item, Props_Lighter, spritePosition(npc));
    } else {
        removeOneFromToolLayer(item);
    }
    return true;
}

bool GameLogic::dropOnCubicle(PopupLayer* layer, GameWind* wind, NPC* npc, ToolItem* item) {
    const int state = stateTagOf(npc);
    if (state == kStateIdle) {
        showStateMsg(npc);
        return false;
    }
    if (state != kStateCubicleWantsPaper)
        return false;
    // Only the paper is taken here; any other item gets the not-needed words and goes back.
    if (item->getType() != Props_Paper) {
        showNotNeedMsg(npc);
        return false;
    }
    advanceAndShow(npc);
    exchange(layer, wind, item, Props_Ring_WC, engine::Vec2(0.f, 0.f));
    // The guest leaves: the cubicle shows its empty picture, in sight like every hotspot.
    npc->nextState(false);
    showStateMsg(npc);
    return true;
}

bool GameLogic::dropOnDoctor(PopupLayer* layer, GameWind* wind, NPC* npc, ToolItem* item) {
    const int state = stateTagOf(npc);
    const bool chicken = item->getType() == Props_Chicken;
    if (state == kStateIdle || state == kStateDoctorRegistered) {
        showStateMsg(npc);
        return false;
    }
    // Without a registration he repeats the words of the state before this one, when there is one,
    // and keeps his state whatever is offered.
    if (state == kStateDoctorRegisterFirst) {
        if (NPC_State* previous = npc->getPrevState())
            msg(previous->getMsg());
        return false;
    }
    // In these three states the chicken moves the talk on but is not used up. Only in
    // kStateDoctorTakesIt below is it swapped for the medicine, so the player has to offer it
    // repeatedly.
    if (isOneOf(state, {kStateDoctorWantsChicken, kStateDoctorTooSkinny, kStateDoctorNotSure})) {
        if (!chicken) {
            showNotNeedMsg(npc);
            return false;
        }
        // He only looks the chicken over: it goes back to the bar.
        advanceAndShow(npc);
        return false;
    }
    if (state != kStateDoctorTakesIt)
        return false;
    if (!chicken) {
        showNotNeedMsg(npc);
        return false;
    }
    advanceAndShow(npc);
    exchange(layer, wind, item, Props_Banlangen, spritePosition(npc));
    return true;
}

bool GameLogic::dropOnCabinetTile(PopupLayer* layer, NPC* npc, ToolItem* item) {
    // The tile takes the key only when the board is in order. Until then nothing is shown here,
    // which leaves the hotspot's not-needed text to the caller.
    if (!chessboard.checkSuccess())
        return false;
    if (item->getType() != Props_Key) {
        showNotNeedMsg(npc);
        return false;
    }
    showStateMsg(npc);
    if (lockerInside && lockerDoor) {
        lockerInside->setVisible(true);
        lockerDoor->setVisible(true);
    } else {
        engine::log("Error : GameLogic::onGettedPropsNPC_Business --> the locker is not built");
    }
    // Recorded so that createLocker shows the open door and the paper on the next visit, when the
    // key is no longer there to tell.
    g_chessBoard4Opened = true;
    removeOneFromToolLayer(item);
    placeProp(layer, Props_Paper, "PKG1_SCE_4_SL_2_bumf.png", {238.f, 253.f}, 1);
    return true;
}

bool GameLogic::dropOnTap(NPC* npc, ToolItem* item) {
    // Water must be running first, so the valve comes before any item. After that only the can
    // holding the medicine is filled; the empty one gets a hint and goes back.
    if (stateTagOf(npc) != kStateTapRunning) {
        showNotNeedMsg(npc);
        return false;
    }
    switch (item->getType()) {
        case Props_Wanglaoji_Banlangen:
            pourHotWater(item);
            return true;
        case Props_Wanglaoji_Empty:
            showString("banlangen_first");
            return false;
        default:
            showNotNeedMsg(npc);
            return false;
    }
}

void GameLogic::pourHotWater(ToolItem* item) {
    ToolLayer* bar = toolBar();
    ToolItem* filled = ToolItem::createItem(Props_Wanglaoji_Ban_Water);
    engine::RefPtr<ToolItem> keepFilled(filled);
    // The place used if the dropped can has no parent; otherwise it is replaced below by the point
    // where that can was let go.
    filled->setPosition(750.f, 560.f);
    if (engine::Node* parent = item->getParent()) {
        // The filled can appears where the dropped can was let go, in the bar's coordinates.
        const engine::Vec2 world = parent->convertToWorldSpace(item->getPosition());
        // Done after the world position was read, because that depends on the parent. The caller
        // holds a reference, so the can survives its removal.
        item->removeFromParent(true);
        if (bar)
            filled->setPosition(bar->convertToBoardPoint(world));
    }
    removeOneFromToolLayer(item);
    if (bar)
        bar->addOne(filled);
    showString("addWater");
}

// ---------------------------------------------------------------------------- inventory items

void GameLogic::onToolItemClicked(ToolItem* item) {
    ToolLayer* bar = toolBar();
    if (!item || !bar)
        return;
    // The earlier detail is closed before the new one opens, so there is at most one from this
    // method, also when the same item is tapped twice.
    bar->removeItemDetail();
    bar->showItemDetail(item, isUsable(item->getType()));
    msg(item->getClickString());
}

void GameLogic::doubleClikedToolItem(ToolItem* item) {
    onToolItemClicked(item);
}

void GameLogic::onToolItemClickedToUse(ToolItem* item) {
    ToolLayer* bar = toolBar();
    if (!item || !bar)
        return;
    // The cases below remove the item from the bar, which may drop the last reference while its
    // type and position are still being read.
    engine::RefPtr<ToolItem> keep(item);
    bar->removeItemDetail();
    msg(item->getUseItemClickString());
    switch (item->getType()) {
        case Props_Mask:
        case Props_Mask_KuZi:
            // Wearing a mask uses up the item and raises the count the guard tests; both kinds of
            // mask count alike.
            ++g_usedMaskNum;
            removeOneFromToolLayer(item);
            break;
        case Props_Wanglaoji:
            useWanglaoji(item);
            break;
        case Props_Wanglaoji_Smk:
            useWanglaojiSmk(item);
            break;
        default:
            break;
    }
}

// One can becomes two items, an empty can and a ring. Both take over its position, which is read
// before the can leaves the bar.
void GameLogic::useWanglaoji(ToolItem* item) {
    engine::RefPtr<ToolItem> empty(ToolItem::createItem(Props_Wanglaoji_Empty));
    engine::RefPtr<ToolItem> ringPull(ToolItem::createItem(Props_Wanglaoji_Ring_Pull));
    empty->setPosition(item->getPosition());
    ringPull->setPosition(item->getPosition());
    removeOneFromToolLayer(item);
    addOneToToolLayer(nullptr, nullptr, empty.get());
    addOneToToolLayer(nullptr, nullptr, ringPull.get());
}

bool GameLogic::carriesTwoMasks() const {
    // Starts with the masks worn and adds those in the bag, so one worn and one carried make 2 and
    // pass. Without a bar only the worn ones count.
    int masks = g_usedMaskNum;
    if (ToolLayer* bar = toolBar())
        for (ToolItem* carried : bar->getPackageItems().snapshot())
            if (carried->getType() == Props_Mask || carried->getType() == Props_Mask_KuZi)
                ++masks;
    return masks >= 2;
}

void GameLogic::useWanglaojiSmk(ToolItem* item) {
    // The drink takes the player to the gate for good: nothing leads back there, and the guard
    // lets nobody through without two masks. Without both masks (worn or in the bag) the game
    // could never be finished, so the remedy stays in the bag until the player has them.
    if (!carriesTwoMasks()) {
        engine::log("GameLogic::onToolItemClickedToUse --> %d mask(s), the remedy waits",
                    g_usedMaskNum);
        msg(KroStrings::getValue("masksFirst"));
        return;
    }
    // Looked up first: without the gate the drink would be gone and nothing gained.
    GameWind* gate = GameLayerFactory::getFactory()->getGameWind(kWindGate);
    if (!gate) {
        engine::log(
            "Error : GameLogic::onToolItemClickedToUse --> window %d not found, the "
            "remedy is kept",
            kWindGate);
        return;
    }
    removeOneFromToolLayer(item);
    GameDirector::getDirector()->swapWind(gate);
}

// The place is read from one of the two sources before they are removed. The result is added
// without layer or window, so no hotspot advances.
void GameLogic::combine(ToolItem* first, ToolItem* second, PropsType made, ToolItem* at) {
    engine::RefPtr<ToolItem> result(ToolItem::createItem(made));
    result->setPosition(at->getPosition());
    removeOneFromToolLayer(first);
    removeOneFromToolLayer(second);
    addOneToToolLayer(nullptr, nullptr, result.get());
}

void GameLogic::onToolItemDragToToolItem(ToolItem* dragged, ToolItem* target) {
    if (!dragged || !target)
        return;
    engine::RefPtr<ToolItem> keepDragged(dragged);
    engine::RefPtr<ToolItem> keepTarget(target);
    const PropsType draggedType = dragged->getType();
    const PropsType targetType = target->getType();
    // The direction counts: the medicine must be dragged onto the empty can, and the reverse drag
    // matches no rule. The chain runs from empty can to medicine, water and heat; a lighter held
    // to the can before the water only earns a hint.
    if (draggedType == Props_Banlangen && targetType == Props_Wanglaoji_Empty) {
        combine(dragged, target, Props_Wanglaoji_Banlangen, target);
        showString("addBanlangen");
    } else if (draggedType == Props_Lighter && targetType == Props_Wanglaoji_Ban_Water) {
        showString("canDrink");
        combine(target, dragged, Props_Wanglaoji_Smk, target);
    } else if (draggedType == Props_Lighter && targetType == Props_Wanglaoji_Banlangen) {
        showString("xianJiaShui");
    }
}

// ---------------------------------------------------------------------------- prop builders

void GameLogic::creatShiZhongDaoju(PopupLayer* layer) {
    placeProp(layer, Props_RMB_5, "PKG1_SCE_2_SL_3_RMB_5.png", {237.f, 421.f});
}

void GameLogic::creatGuiziWanglaoji_LuoSiDao(PopupLayer* layer) {
    placeProp(layer, Props_Wanglaoji, "PKG1_SCE_2_SL_2_wanglaoji.png", {282.f, 339.f});
    placeProp(layer, Props_Screwdriver, "PKG1_SCE_2_SL_2_screwdriver.png", {382.f, 289.f});
}

void GameLogic::createLocker(PopupLayer* layer, engine::Node* node) {
    if (!layer || !node) {
        engine::log("Error : GameLogic::createLocker --> no layer or background to build on");
        return;
    }
    // The flag is also set by restoreChessboardCells, so a resumed game shows the saved order
    // instead of a fresh scramble.
    if (g_chessBoardBuilt) {
        chessboard.sortItems(node);
    } else {
        chessboard.init(node, g_chessBoard4Opened);
        g_chessBoardBuilt = true;
    }
    // The inside covers cell 4, which getGridPos puts at (246, 289). It and the door are built in
    // either case, so using the key later only has to make them visible.
    lockerInside = layer->simpleCreateSprite_Res("PKG1_SCE_4_SL_2_cabinet_4_inside.png", node,
                                                 Chessboard::getGridPos(4), 0);
    lockerDoor = layer->simpleCreateSprite_Res("PKG1_SCE_4_SL_2_cabinet_4_door.png", node,
                                               {105.f, 267.f}, 0);
    if (g_chessBoard4Opened) {
        layer->simpleCreateProps_Res(Props_Paper, "PKG1_SCE_4_SL_2_bumf.png", node, {238.f, 253.f},
                                     1);
    } else {
        lockerInside->setVisible(false);
        lockerDoor->setVisible(false);
    }
}

void GameLogic::createTrashCan(PopupLayer* layer, engine::Node* node) {
    // Emptied before the arguments are tested, so a failed build leaves no pieces of an earlier
    // visit that a touch could still find.
    trashList.clear();
    ringSprite.reset();
    draggedTrash.reset();
    if (!layer || !node) {
        engine::log("Error : GameLogic::createTrashCan --> no layer or background to build on");
        return;
    }
    ringSprite = layer->simpleCreateProps_Res(Props_Ring_Rubbish, "PKG1_SCE_4_SL_1_ring.png", node,
                                              {354.f, 260.f}, 0);
    for (const TrashPiece& piece : kTrashPieces)
        trashList.push_back(layer->simpleCreateSprite_Res(piece.picture, node, piece.point, 0));
    // The ring joins the list so it can be dragged like the rubbish. It may be null, and then only
    // the rubbish is listed.
    if (ringSprite)
        trashList.push_back(ringSprite.get());
}

// ---------------------------------------------------------------------------- mini-game touches

bool GameLogic::onClickBegin(PopupLayer* layer, engine::Vec2 point, GameWind* wind) {
    if (wind && wind->getTag() == kWindTrashCan)
        return trashClickBegin(layer, point, wind);
    return false;
}

bool GameLogic::onClickMoved(PopupLayer*, engine::Vec2 point, GameWind* wind) {
    if (wind && wind->getTag() == kWindTrashCan)
        return trashClickMoved(point, wind);
    return false;
}

// Lets go of the dragged piece. In the trash can window the touch counts as taken even if no piece
// was held.
bool GameLogic::onClickEnd(PopupLayer*, engine::Vec2, GameWind* wind) {
    if (!wind || wind->getTag() != kWindTrashCan)
        return false;
    draggedTrash.reset();
    return true;
}

// Only the two mini-game windows take taps here; false leaves the tap to the layer.
bool GameLogic::onClicked(PopupLayer*, engine::Vec2 point, GameWind* wind) {
    if (!wind)
        return false;
    if (wind->getTag() == kWindTrashCan)
        return trashClicked(point);
    if (wind->getTag() == kWindLocker)
        return lockerClicked(point);
    return false;
}

bool GameLogic::trashClickBegin(PopupLayer* layer, engine::Vec2 point, GameWind* wind) {
    engine::Node* background = wind->getRelativedBg();
    if (!layer || !background)
        return false;
    if (!background->getBoundingBox().containsPoint(layer->convertToNodeSpace(point)))
        return false;
    // The list is typed for nodes, but createTrashCan fills it with sprites only, which makes the
    // cast valid. A touch between pieces gives null, and later moves then do nothing.
    draggedTrash = static_cast<engine::Sprite*>(GameLayer::spriteInPoint(trashList, point));
    Music::sharedMusicPlayer()->playEffectSound("find.wav", false);
    return true;
}

bool GameLogic::trashClickMoved(engine::Vec2 point, GameWind* wind) {
    engine::Node* background = wind->getRelativedBg();
    if (!draggedTrash || !background)
        return false;
    engine::Vec2 local = background->convertToNodeSpace(point);
    const engine::Size piece = draggedTrash->getContentSize();
    const engine::Size area = background->getContentSize();
    // Half the piece's size is kept free at each edge so the whole piece stays inside. With a
    // background 600 wide and a piece 100 wide, x is held between 50 and 550.
    local.x = clampRaisedFirst(local.x, piece.width / 2.f, area.width - piece.width / 2.f);
    local.y = clampRaisedFirst(local.y, piece.height / 2.f, area.height - piece.height / 2.f);
    draggedTrash->setPosition(local);
    return true;
}

bool GameLogic::trashClicked(engine::Vec2 point) {
    // While the ring is held here, a tap on rubbish or on bare background is taken and stops here;
    // only a tap that finds the ring itself is passed on.
    engine::Node* found = GameLayer::spriteInPoint(trashList, point);
    if (found != ringSprite.get())
        return true;
    // The ring (or, once it is gone, a tap on no rubbish) is left to the layer's pick-up.
    if (found)
        trashList.remove(found);
    return false;
}

bool GameLogic::lockerClicked(engine::Vec2 point) {
    // A visible door means the locker has been opened: the tiles no longer move, and the tap goes
    // to the layer so the paper can be picked up.
    if (lockerDoor && lockerDoor->isVisible())
        return false;
    engine::Sprite* tile = chessboard.pickLockerItem(point);
    if (!tile)
        return true;
    // On a solved board the tile in cell 4 is the one that hides the locker, so it asks for the
    // key instead of sliding. The order is tested first because before that cell 4 may hold
    // another tile.
    if (chessboard.checkSuccess() && chessboard.getItemId(tile) == 4) {
        showString("needKey");
        return true;
    }
    if (!chessboard.oneStep(tile, true))
        showString("guiziNotOK");
    // Works on the cells, which oneStep has already updated, so the finishing move is noticed in
    // the same tap although its picture is still sliding.
    if (chessboard.checkSuccess()) {
        engine::log("!!!Success!!!!");
        showString("guiziOK");
    }
    return true;
}

// ---------------------------------------------------------------------------- the credits

// The card comes once the ending's words had their moment and the rating request, when one is
// shown, was answered; a layer that went away takes its timer with it.
void GameLogic::scheduleCredits(PopupLayer* layer) {
    layer->scheduleOnce(
        kCreditsKey,
        [this, layer](float) {
            // Not over the rating request or a paused game: a little later then.
            if ((ratingAlert && ratingAlert->getParent()) || MenuPanel::top()) {
                // Starts the same wait again under the same key, so the check repeats after each
                // delay until neither the request nor a menu is open.
                scheduleCredits(layer);
                return;
            }
            CreditsPanel::open();
        },
        CreditsPanel::kDelaySeconds);
}

// ---------------------------------------------------------------------------- rating request

void GameLogic::showCommentsAlert(PopupLayer* layer) {
    if (!layer)
        return;
    engine::Sprite* board = engine::Sprite::create(resolved("evaluate_board.png"));
    // One handler serves all three buttons and tells them apart by tag, so each button needs its
    // tag set before it can be pressed.
    auto handler = [this](engine::MenuItem* sender) { alertItemCliked(sender); };
    engine::MenuItemImage* yes = engine::MenuItemImage::create(
        resolved("evaluate_word_yes.png"), resolved("evaluate_word_yes_select.png"), handler);
    yes->setPosition(KroAlert::kLeftButtonX, KroAlert::kButtonRowY);
    yes->setTag(kRateYesTag);
    engine::MenuItemImage* never = engine::MenuItemImage::create(
        resolved("evaluate_word_never.png"), resolved("evaluate_word_never_select.png"), handler);
    never->setPosition(KroAlert::kRightButtonX, KroAlert::kButtonRowY);
    never->setTag(kRateNeverTag);
    // A hidden button that turns the request off for good; only automation presses it.
    engine::MenuItemImage* off = engine::MenuItemImage::create(
        resolved("evaluate_word_never.png"), resolved("evaluate_word_never_select.png"), handler);
    off->setTag(kRateOffTag);
    off->setVisible(false);
    off->setEnabled(false);
    engine::Menu* menu = engine::Menu::createWith(yes, never, off);

    auto* alert = new KroAlert(true);
    alert->setBaseContainer(board, menu, false);
    board->setPosition(512.f, 384.f);
    layer->addChild(alert, kRateAlertZOrder);
    ratingAlert = alert;
    // Gives up the reference that came with new. By now the layer and ratingAlert hold their own,
    // so this must stay after both, or the alert would be destroyed here.
    alert->release();
}

void GameLogic::alertItemCliked(engine::MenuItem* sender) {
    if (!sender)
        return;
    // Read before the alert is closed: the button belongs to the alert's menu and may be destroyed
    // along with it.
    const int tag = sender->getTag();
    if (ratingAlert) {
        // Holds the alert while it is taken off the screen, since the member is cleared first and
        // the parent's reference may be the last one left.
        engine::RefPtr<KroAlert> closing = ratingAlert;
        ratingAlert.reset();
        closing->removeFromParent(true);
    }
    if (tag == kRateYesTag) {
        KroShareKit::getKit()->openURl(GameInforEditer::getGameInfor()->getCommentUrl());
    } else if (tag == kRateOffTag) {
        GameInforEditer::getGameInfor()->setNeedComment(false, "");
    }
}
