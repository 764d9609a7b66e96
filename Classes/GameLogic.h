#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "PropsParser.h"
#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {
class MenuItem;
class Node;
class Sprite;
}  // namespace engine

class GameWind;
class KroAlert;
class NPC;
class PopupLayer;
class ToolItem;

// One tile of the sliding-tile board: the grid cell it stands on and the sprite showing it.
struct ChessboardItem {
    // Grid cell 1 to 9; 0 before the board is first laid out.
    int id = 0;
    // A child of the board node, owned by the window layer on screen.
    engine::Sprite* sprite = nullptr;
};

// The locker's sliding-tile board: eight tiles on a three-by-three grid with one free cell.
// Cells are numbered 1 to 9 row by row from the top left. It knows nothing of keys or
// messages; the locker turns taps into moves and asks whether the tiles are in order.
class Chessboard {
  public:
    static constexpr int kTileCount = 8;
    static constexpr int kCellCount = 9;
    static constexpr float kMoveSeconds = 0.3f;
    // The cell of each tile, in tile order.
    using Cells = std::array<int, kTileCount>;

    // The first layout on the node: solved when `opened`, otherwise the starting scramble.
    void init(engine::Node* node, bool opened);
    // Re-creates the tile sprites on a new node on the cells the tiles hold.
    void sortItems(engine::Node* node);
    // Puts the tiles on those cells (an arrangement, see isArrangement), to be shown by the
    // next sortItems; until then no tile is on screen.
    void placeTiles(const Cells& cells);
    Cells cells() const;
    // Eight distinct cells from 1 to 9. Any such arrangement can stand: the board is only ever
    // reached by legal moves, so whether it can still be solved is not asked.
    static bool isArrangement(const Cells& cells);
    // The sprite of the tile under a screen point, or null.
    engine::Sprite* pickLockerItem(engine::Vec2 point) const;
    // The point of a cell in the board node's coordinates.
    static engine::Vec2 getGridPos(int cell);
    // The cell no tile holds; -1 (with the assertion) when every cell is held.
    int getSpaceGridId() const;
    // Moves the tile of that sprite into the free cell when it is next to it in its row or
    // column; the tile's cell changes at once, before any animation ends.
    bool oneStep(engine::Sprite* sprite, bool animated);
    // The cell of the tile with that sprite; 0 (with the assertion) for any other sprite.
    int getItemId(engine::Sprite* sprite) const;
    bool checkSuccess() const;

    const ChessboardItem& getItem(int index) const { return items[index]; }
    engine::Node* getBoardNode() const { return boardNode; }

  private:
    engine::Sprite* createTileSprite(int index, engine::Node* node);
    const ChessboardItem* findItem(const engine::Sprite* sprite) const;
    ChessboardItem* findItem(const engine::Sprite* sprite);

    std::array<ChessboardItem, kTileCount> items{};
    engine::Node* boardNode = nullptr;  // owned by the window layer on screen
};

// The puzzle rules of the story, keyed on window, hotspot and state tags and item kinds. The
// window layer on screen hands it every event of its window; each rule answers true when it
// consumed the event. It also holds the small puzzle state that hotspot states cannot hold.
class GameLogic : public engine::Ref {
  public:
    // Tags of the rating request's buttons.
    static constexpr int kRateYesTag = 100003;
    static constexpr int kRateNeverTag = 100004;
    static constexpr int kRateOffTag = 100005;
    static constexpr int kRateAlertZOrder = 128;

    static GameLogic* getLogic();
    // Puts another rule set in place of the game's (a test's recording rules, say) and returns
    // the one it replaces; null puts the game's own rules back. The caller keeps ownership.
    static GameLogic* replaceLogic(GameLogic* logic);
    ~GameLogic() override;

    virtual void onGetProps(PopupLayer* layer, GameWind* wind, PropsType type);
    virtual void onGameWindowReady(PopupLayer* layer, GameWind* wind);
    // The props the window lays out to be picked up when it is shown now (by the rules below:
    // the window's own props, and those its hotspots' states show), kinds once held left out.
    // The ring under the trash can's rubbish is left out too: it lies out of reach until the
    // rubbish is moved. For telling a player what is still to be picked up in a window not
    // on screen.
    static std::vector<PropsType> propsLaidOutIn(const GameWind* wind);
    virtual void onNPCCreate(PopupLayer* layer, GameWind* wind, NPC* npc);
    virtual void onClickNPC_Business(PopupLayer* layer, GameWind* wind, NPC* npc);
    virtual bool onGettedPropsNPC_Business(PopupLayer* layer, GameWind* wind, NPC* npc,
                                           ToolItem* item, engine::Vec2 point);
    virtual void onNPCStateChanged(PopupLayer* layer, GameWind* wind, NPC* npc);
    virtual void onNPCActiveChanged(PopupLayer* layer, GameWind* wind, NPC* npc);
    virtual bool canSwapScene(PopupLayer* layer, GameWind* wind, GameWind* target, NPC* npc);
    virtual bool canPopUpWind(PopupLayer* layer, GameWind* wind, GameWind* target, NPC* npc);
    virtual void doubleClikedToolItem(ToolItem* item);
    virtual void onToolItemDragToToolItem(ToolItem* dragged, ToolItem* target);
    virtual void onToolItemClicked(ToolItem* item);
    virtual void onToolItemClickedToUse(ToolItem* item);
    virtual bool onClicked(PopupLayer* layer, engine::Vec2 point, GameWind* wind);
    virtual bool onClickBegin(PopupLayer* layer, engine::Vec2 point, GameWind* wind);
    virtual bool onClickMoved(PopupLayer* layer, engine::Vec2 point, GameWind* wind);
    virtual bool onClickEnd(PopupLayer* layer, engine::Vec2 point, GameWind* wind);

    // Shows the text in the message bar at once, animated.
    void msg(std::string text);
    void removeOneFromToolLayer(ToolItem* item);
    // Puts the item into the inventory bar, then tells the prop-got rule.
    void addOneToToolLayer(PopupLayer* layer, GameWind* wind, ToolItem* item);

    // Prop builders: the 5-yuan note behind the clock, the can and screwdriver in the drawer.
    void creatShiZhongDaoju(PopupLayer* layer);
    void creatGuiziWanglaoji_LuoSiDao(PopupLayer* layer);
    // The two mini-game close-ups, built on the window's background node.
    void createLocker(PopupLayer* layer, engine::Node* node);
    void createTrashCan(PopupLayer* layer, engine::Node* node);

    // The rating request over the layer, and its buttons' handler.
    void showCommentsAlert(PopupLayer* layer);
    // The credits card over the ending, a moment after it showed.
    void scheduleCredits(PopupLayer* layer);
    void alertItemCliked(engine::MenuItem* sender);

    static int getUsedMaskNum();
    static void setUsedMaskNum(int count);
    static bool isChessBoard4Opened();
    static void setChessBoard4Opend(bool opened);
    // The cells of the board's tiles once it was laid out in this game; null before.
    static std::optional<Chessboard::Cells> getLaidOutChessboardCells();
    // Gives the board a saved arrangement and counts it as laid out, so the locker shows it
    // as it was left. False (and nothing changes) for cells that are not an arrangement.
    static bool restoreChessboardCells(const Chessboard::Cells& cells);
    // Resets the puzzle state for a new or rebuilt game.
    static void clearBufferData();

    Chessboard& getChessboard() { return chessboard; }
    const engine::RefArray<engine::Node>& getTrashList() const { return trashList; }
    engine::Sprite* getRingSprite() const { return ringSprite.get(); }
    engine::Sprite* getDraggedTrash() const { return draggedTrash.get(); }
    engine::Sprite* getLockerInside() const { return lockerInside.get(); }
    engine::Sprite* getLockerDoor() const { return lockerDoor.get(); }
    KroAlert* getRatingAlert() const { return ratingAlert.get(); }

  protected:
    GameLogic();

  private:
    // Tap rules.
    void advanceAndShow(NPC* npc);
    void showStateMsg(NPC* npc);
    void showString(const char* key);
    void showNotNeedMsg(NPC* npc);
    void tapWindowSash(PopupLayer* layer, NPC* npc);
    void placeSashKey(PopupLayer* layer);
    void tapValve(GameWind* wind);
    void tapExitGuard(NPC* npc, int stateTag);

    // Item-on-hotspot rules, one per hotspot; each answers whether the item was consumed.
    bool applyDropRule(PopupLayer* layer, GameWind* wind, NPC* npc, ToolItem* item);
    bool dropOnClockBack(PopupLayer* layer, NPC* npc, ToolItem* item);
    bool dropOnClerk(NPC* npc, ToolItem* item);
    bool dropOnWorker(PopupLayer* layer, GameWind* wind, NPC* npc, ToolItem* item);
    bool dropOnOldLady(PopupLayer* layer, GameWind* wind, NPC* npc, ToolItem* item);
    bool dropOnCubicle(PopupLayer* layer, GameWind* wind, NPC* npc, ToolItem* item);
    bool dropOnDoctor(PopupLayer* layer, GameWind* wind, NPC* npc, ToolItem* item);
    bool dropOnCabinetTile(PopupLayer* layer, NPC* npc, ToolItem* item);
    bool dropOnTap(NPC* npc, ToolItem* item);
    void pourHotWater(ToolItem* item);
    // Takes the item and gives a new one of the kind, first placed at `position`.
    void exchange(PopupLayer* layer, GameWind* wind, ToolItem* item, PropsType given,
                  engine::Vec2 position);

    // Inventory-item rules.
    void useWanglaoji(ToolItem* item);
    void useWanglaojiSmk(ToolItem* item);
    // Both masks worn or carried: what the gate guard asks for.
    bool carriesTwoMasks() const;
    void combine(ToolItem* first, ToolItem* second, PropsType made, ToolItem* at);

    // Mini-game touches.
    bool trashClickBegin(PopupLayer* layer, engine::Vec2 point, GameWind* wind);
    bool trashClickMoved(engine::Vec2 point, GameWind* wind);
    bool trashClicked(engine::Vec2 point);
    bool lockerClicked(engine::Vec2 point);

    // Places the prop on the layer's background picture, unless its kind was ever held.
    static engine::Sprite* placeProp(PopupLayer* layer, PropsType type, const char* picture,
                                     engine::Vec2 point, int zOrder = 0);
    // Drops every pointer into a close-up, for a game whose screens are all rebuilt.
    void forgetScreenObjects();

    engine::RefPtr<engine::Sprite> lockerInside;
    engine::RefPtr<engine::Sprite> lockerDoor;
    // The rubbish pieces then the ring, in hit-test order.
    engine::RefArray<engine::Node> trashList;
    engine::RefPtr<engine::Sprite> ringSprite;
    engine::RefPtr<engine::Sprite> draggedTrash;
    engine::RefPtr<KroAlert> ratingAlert;
    // Counts the texts the rules showed, so a drop can tell whether its rule said anything.
    unsigned messagesShown = 0;
    Chessboard chessboard;
};
