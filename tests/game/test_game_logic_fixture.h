#pragma once

// Shared set-up of the rules tests: the small content set of tests/game/fixtures/rules, whose
// windows carry the tags the rules name. Every state's message is "msg <state tag>" and its
// not-needed message "not needed <state tag>"; item texts are "<kind of text> <enum name>"
// ("desc", "use", "got") and string-table texts "string <key>".

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <queue>
#include <string>
#include <vector>

#include "CommunicateLayer.h"
#include "GameDirector.h"
#include "GameInforEditer.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "GameScene.h"
#include "KroStrings.h"
#include "NPC.h"
#include "PlatformBridge.h"
#include "PopupLayer.h"
#include "ToolItem.h"
#include "ToolLayer.h"
#include "common/game/director_stage.h"
#include "common/game/game_test_env.h"
#include "engine/sprite.h"

namespace rules_test {

inline std::string msgOf(int stateTag) {
    return "msg " + std::to_string(stateTag);
}
inline std::string notNeededOf(int stateTag) {
    return "not needed " + std::to_string(stateTag);
}
inline std::string stringOf(const std::string& key) {
    return "string " + key;
}

// The board as the player sees it: the tile on each cell 1 to 9 (index 0 unused), 0 = free.
using Layout = std::array<int, 10>;

inline Layout layoutOf(const Chessboard& board) {
    Layout layout{};
    for (int i = 0; i < Chessboard::kTileCount; ++i)
        layout[board.getItem(i).id] = i + 1;
    return layout;
}

// Cells a tile may slide from into the free cell: the neighbours in its row and column.
inline std::vector<int> neighbours(int cell) {
    const int row = (cell - 1) / 3;
    const int column = (cell - 1) % 3;
    std::vector<int> out;
    if (column > 0)
        out.push_back(cell - 1);
    if (column < 2)
        out.push_back(cell + 1);
    if (row > 0)
        out.push_back(cell - 3);
    if (row < 2)
        out.push_back(cell + 3);
    return out;
}

// A shortest solution by breadth-first search: the cells of the tiles to slide, in order.
inline std::vector<int> shortestSolution(const Layout& start) {
    Layout solved{0, 1, 2, 3, 4, 5, 6, 7, 8, 0};
    std::map<Layout, std::pair<Layout, int>> cameFrom;  // layout -> (previous, cell moved)
    std::queue<Layout> open;
    open.push(start);
    cameFrom[start] = {start, 0};
    while (!open.empty()) {
        const Layout now = open.front();
        open.pop();
        if (now == solved)
            break;
        int space = 1;
        while (now[space] != 0)
            ++space;
        for (int cell : neighbours(space)) {
            Layout next = now;
            std::swap(next[cell], next[space]);
            if (cameFrom.emplace(next, std::make_pair(now, cell)).second)
                open.push(next);
        }
    }
    std::vector<int> moves;
    if (!cameFrom.count(solved))
        return moves;
    for (Layout at = solved; at != start; at = cameFrom[at].first)
        moves.insert(moves.begin(), cameFrom[at].second);
    return moves;
}

// The sprite of the tile on a cell, or null when the cell is free.
inline engine::Sprite* tileOn(const Chessboard& board, int cell) {
    for (int i = 0; i < Chessboard::kTileCount; ++i)
        if (board.getItem(i).id == cell)
            return board.getItem(i).sprite;
    return nullptr;
}

// Remembers the pages the game asks the platform to open.
class UrlRecorder : public LoggingPlatformBridge {
  public:
    void openUrl(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

class RulesTest : public ::testing::Test {
  protected:
    explicit RulesTest(const char* folder = "rules") : env(folder) {}

    void SetUp() override {
        CommunicateLayer::clearPending();
        ASSERT_TRUE(KroStrings::init());
        GameInforEditer::getGameInfor()->setNeedComment(false, "");
        // Rebuilds the windows from the fixture files and clears the puzzle state and the bar.
        GameDirector::getDirector()->clearAllBufferData();
        logic()->getChessboard() = Chessboard();
    }
    void TearDown() override { CommunicateLayer::clearPending(); }

    static GameLogic* logic() { return GameLogic::getLogic(); }
    static GameDirector* director() { return GameDirector::getDirector(); }
    static ToolLayer* bar() { return director()->getToolLayer(); }
    static GameWind* wind(int tag) { return GameLayerFactory::getFactory()->getGameWind(tag); }
    static NPC* npc(int windTag, int npcTag) {
        GameWind* w = wind(windTag);
        return w ? w->getNPC(npcTag) : nullptr;
    }
    static int stateOf(int windTag, int npcTag) {
        NPC* n = npc(windTag, npcTag);
        return n && n->getCurrentState() ? n->getCurrentState()->getTag() : 0;
    }
    static void setState(int windTag, int npcTag, int stateTag) {
        npc(windTag, npcTag)->changeState(stateTag, true);
    }
    static std::string message() { return testing_env::lineSaidByTheStep(); }

    // Shows a base window, or a pop-up window over the start window; returns its layer.
    PopupLayer* show(int tag) {
        GameWind* target = wind(tag);
        EXPECT_NE(target, nullptr) << "window " << tag;
        if (!target)
            return nullptr;
        if (target->getType() == New_Pop) {
            director()->swapWind(wind(GameDirector::kStartWindTag));
            env.runFrames(1);
            director()->popUp(target);
            env.runFrames(1);
            return dynamic_cast<PopupLayer*>(
                director()->getScene()->getChildByTag(PopupLayer::kPopupTag));
        }
        director()->swapWind(target);
        env.runFrames(1);
        return director()->getBaseLayer();
    }

    // The screen point of a point of the window: pop-up hotspots and props live on the
    // background picture, base-window hotspots on the layer.
    static engine::Vec2 onScreen(PopupLayer* layer, engine::Vec2 local) {
        if (layer->getGameWind()->getType() == New_Pop)
            return layer->getPopBase()->convertToWorldSpace(local);
        return layer->convertToWorldSpace(local);
    }

    // Puts an item into the bar and lets its fly-in end, so it is carried.
    ToolItem* give(PropsType type) {
        ToolItem* item = ToolItem::createItem(type);
        bar()->addOne(item);
        settle();
        return item;
    }
    // Lets the bar's fly-in animations end (new items join the carried list at their end).
    void settle() { env.runFor(ToolLayer::kCloseUpSeconds + 0.5f); }
    static int carried(PropsType type) {
        int count = 0;
        for (ToolItem* item : bar()->getPackageItems().snapshot())
            if (item->getType() == type)
                ++count;
        return count;
    }
    static ToolItem* carriedItem(PropsType type) {
        for (ToolItem* item : bar()->getPackageItems().snapshot())
            if (item->getType() == type)
                return item;
        return nullptr;
    }
    // Takes the first carried item of the kind out of the bar (spent, given away).
    static void removeOneFromBar(PropsType type) {
        if (ToolItem* item = carriedItem(type))
            bar()->removeOne(item);
    }
    // The prop pictures of the layer that can be picked up, by kind.
    static bool placed(PopupLayer* layer, PropsType type) {
        return layer->getCreatedProps(type) != nullptr;
    }

    testing_env::GameTestEnv env;
};

}  // namespace rules_test
