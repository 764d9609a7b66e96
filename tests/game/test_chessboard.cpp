// The sliding-tile board on its own, on a plain node.

#include "test_game_logic_fixture.h"

namespace {

using namespace rules_test;
using engine::Vec2;

// Gives each test a board and a bare node to lay it out on. The node is in no scene unless a test
// adds it, so moves are mostly made without animation and checked at once.
class ChessboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        node = engine::Node::create();
        // Holds a reference, so the node lives through the test whether or not it gets a parent.
        keepNode = node;
    }
    // Slides the tiles on these cells in turn, without animation; every move must be legal.
    void slide(const std::vector<int>& cells) {
        // Each tile is looked up only when its turn comes, so a cell number refers to the
        // arrangement left by the moves before it.
        for (int cell : cells)
            ASSERT_TRUE(board.oneStep(tileOn(board, cell), false)) << cell;
    }

    testing_env::GameTestEnv env{"rules"};
    engine::Node* node = nullptr;
    engine::RefPtr<engine::Node> keepNode;
    Chessboard board;
};

TEST_F(ChessboardTest, GridCellsRunRowByRowFromTheTopLeft) {
    // Neighbouring centres are 160 apart and y falls from row to row: x = 246 + 160 * column, y =
    // 449 - 160 * row. Cell 6 is column 2, row 1 counted from zero, which gives (566, 289).
    const std::vector<Vec2> expected = {{246.f, 449.f}, {406.f, 449.f}, {566.f, 449.f},
                                        {246.f, 289.f}, {406.f, 289.f}, {566.f, 289.f},
                                        {246.f, 129.f}, {406.f, 129.f}, {566.f, 129.f}};
    for (int cell = 1; cell <= 9; ++cell)
        EXPECT_EQ(Chessboard::getGridPos(cell), expected[cell - 1]);
}

TEST_F(ChessboardTest, FirstLayoutIsTheScrambleOrSolvedWhenOpened) {
    board.init(node, false);
    // The index is the cell and the value is the tile on it. Entry 0 is filler because cells count
    // from 1, and a 0 further on marks the free cell, here cell 6.
    EXPECT_EQ(layoutOf(board), (Layout{0, 7, 6, 2, 5, 3, 0, 1, 4, 8}));
    EXPECT_EQ(board.getSpaceGridId(), 6);
    EXPECT_FALSE(board.checkSuccess());
    EXPECT_EQ(node->getChildrenCount(), 8u);
    for (int i = 0; i < Chessboard::kTileCount; ++i) {
        const ChessboardItem& item = board.getItem(i);
        EXPECT_EQ(item.sprite->getParent(), node);
        EXPECT_EQ(item.sprite->getPosition(), Chessboard::getGridPos(item.id));
        EXPECT_EQ(item.sprite->getContentSize(), engine::Size(160.f, 160.f));
    }

    // This second board is laid out on the same node, so the count of eight children is checked
    // before it.
    Chessboard opened;
    opened.init(node, true);
    EXPECT_EQ(layoutOf(opened), (Layout{0, 1, 2, 3, 4, 5, 6, 7, 8, 0}));
    EXPECT_EQ(opened.getSpaceGridId(), 9);
    EXPECT_TRUE(opened.checkSuccess());
}

struct MoveCase {
    const char* name;
    bool opened;
    // On the solved board {8, 7} moves the free cell from 9 to 8 and then to 7.
    std::vector<int> setup;  // cells slid first
    int tapped;              // cell of the tile asked to move
    bool legal;
};

class MoveRuleTest : public ChessboardTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveRuleTest, OnlyNeighboursInTheRowOrColumnOfTheFreeCellMove) {
    const MoveCase& c = GetParam();
    board.init(node, c.opened);
    slide(c.setup);
    // Read before the move, because a legal move puts the tile here and leaves the tapped cell
    // free.
    const int space = board.getSpaceGridId();
    engine::Sprite* tile = tileOn(board, c.tapped);
    ASSERT_NE(tile, nullptr);
    const Layout before = layoutOf(board);
    EXPECT_EQ(board.oneStep(tile, false), c.legal);
    if (c.legal) {
        EXPECT_EQ(board.getItemId(tile), space);
        EXPECT_EQ(board.getSpaceGridId(), c.tapped);
        EXPECT_EQ(tile->getPosition(), Chessboard::getGridPos(space));
    } else {
        EXPECT_EQ(layoutOf(board), before);
        EXPECT_EQ(tile->getPosition(), Chessboard::getGridPos(c.tapped));
        // The message names the cell the tile is on, not the tile: in the "far_away" case tile 7
        // lies on cell 1 and the line reads "Item1 can not move to grid6".
        EXPECT_TRUE(env.log().contains("Item" + std::to_string(c.tapped) + " can not move to grid" +
                                       std::to_string(space)));
    }
}

// A legal neighbour differs from the free cell by 3, or by 1 within the same row. In
// "cell_four_into_three" the slides leave cell 3 free; 4 is one more than 3 but starts the next
// row, so the move is refused. In "two_below" cell 6 is free and 9 is 6 + 3, so the move is legal.
INSTANTIATE_TEST_SUITE_P(
    Cells, MoveRuleTest,
    ::testing::Values(
        // Fresh scramble, cell 6 free.
        MoveCase{"above_the_gap", false, {}, 3, true},
        MoveCase{"left_of_the_gap", false, {}, 5, true},
        MoveCase{"below_the_gap", false, {}, 9, true}, MoveCase{"far_away", false, {}, 1, false},
        MoveCase{"diagonal", false, {}, 2, false},
        // Cell 7 starts the next row: it is not left of cell 6.
        MoveCase{"row_wrap_left_column", false, {}, 7, false},
        // Solved board, cell 9 free: cells 6 and 8 may still move.
        MoveCase{"solved_above", true, {}, 6, true}, MoveCase{"solved_left", true, {}, 8, true},
        MoveCase{"solved_diagonal", true, {}, 5, false},
        // Cell 7 free: cell 6 ends the row above, so it is not right of cell 7.
        MoveCase{"row_wrap_right_column", true, {8, 7}, 6, false},
        MoveCase{"cell_four_into_three", true, {6, 3}, 4, false},
        MoveCase{"two_below", true, {6}, 9, true}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(ChessboardTest, ScrambleIsSolvedInNineteenMovesThroughOneStep) {
    board.init(node, false);
    // The solution lists cells to tap, not tile numbers. Its length has to be odd: each move
    // shifts the free cell by one step, and from cell 6 to cell 9 it ends one row lower.
    const std::vector<int> solution = shortestSolution(layoutOf(board));
    ASSERT_EQ(solution.size(), 19u);
    for (std::size_t i = 0; i < solution.size(); ++i) {
        EXPECT_FALSE(board.checkSuccess()) << "solved early, before move " << i;
        ASSERT_TRUE(board.oneStep(tileOn(board, solution[i]), false)) << "move " << i;
    }
    EXPECT_TRUE(board.checkSuccess());
    EXPECT_EQ(board.getSpaceGridId(), 9);
}

TEST_F(ChessboardTest, AnimatedMoveChangesTheCellAtOnceAndArrivesLater) {
    // The slide advances only with the frames of a running scene, so the node has to be in one
    // here.
    engine::Scene* scene = env.runEmptyScene();
    scene->addChild(node);
    board.init(node, false);
    engine::Sprite* tile = tileOn(board, 5);
    ASSERT_TRUE(board.oneStep(tile, true));
    // The cell and the position disagree on purpose during a slide: the tile already counts as
    // being on cell 6 while it is still drawn at cell 5. The tap on cell 4 below is legal only
    // because cell 5 is free by then.
    EXPECT_EQ(board.getItemId(tile), 6);
    EXPECT_EQ(tile->getPosition(), Chessboard::getGridPos(5));
    // A second tap during the slide already sees the new arrangement.
    EXPECT_TRUE(board.oneStep(tileOn(board, 4), true));
    // The extra 0.1 seconds make sure that the slide has ended, whatever the frame steps add up
    // to.
    env.runFor(Chessboard::kMoveSeconds + 0.1f);
    EXPECT_EQ(tile->getPosition(), Chessboard::getGridPos(6));
}

TEST_F(ChessboardTest, SortItemsRebuildsTheTilesWhereTheyWereLeft) {
    board.init(node, false);
    // Moves the free cell from 6 to 5 and then to 4, so the layout differs from the one init()
    // makes and a reset would be noticed.
    slide({5, 4});
    const Layout left = layoutOf(board);
    engine::RefPtr<engine::Node> other(engine::Node::create());
    board.sortItems(other.get());
    EXPECT_EQ(layoutOf(board), left);
    EXPECT_EQ(other->getChildrenCount(), 8u);
    for (int i = 0; i < Chessboard::kTileCount; ++i) {
        EXPECT_EQ(board.getItem(i).sprite->getParent(), other.get());
        EXPECT_EQ(board.getItem(i).sprite->getPosition(),
                  Chessboard::getGridPos(board.getItem(i).id));
    }
    EXPECT_EQ(board.getBoardNode(), other.get());
}

TEST_F(ChessboardTest, PickFindsTheTileUnderAScreenPointOnAMovedNode) {
    node->setPosition(100.f, 50.f);
    board.init(node, false);
    // Cell 5 is (406, 289) on the node; its tile covers 160 x 160 around that point.
    EXPECT_EQ(board.pickLockerItem({506.f, 339.f}), tileOn(board, 5));
    // The tile reaches 80 from its centre in each direction, so an offset of 79 is still just
    // inside.
    EXPECT_EQ(board.pickLockerItem({506.f + 79.f, 339.f + 79.f}), tileOn(board, 5));
    // The free cell 6 has no tile.
    EXPECT_EQ(board.pickLockerItem({666.f + 10.f, 339.f}), nullptr);
    // On the node this is (-95, -45), outside the whole grid.
    EXPECT_EQ(board.pickLockerItem({5.f, 5.f}), nullptr);
}

TEST_F(ChessboardTest, ForeignSpritesAreRefused) {
    board.init(node, false);
    engine::RefPtr<engine::Sprite> stranger(engine::Sprite::create());
    EXPECT_FALSE(board.oneStep(stranger.get(), false));
    EXPECT_TRUE(env.log().contains("oneStep ---> not found the item....."));
    EXPECT_FALSE(board.oneStep(nullptr, false));
    // Zero means "not found" and cannot be mistaken for a cell, because cells start at 1.
    EXPECT_EQ(board.getItemId(stranger.get()), 0);
    ASSERT_FALSE(env.messageBoxes().entries().empty());
    // The text is compared whole, including the number at its end, so a change to any part of the
    // message fails here.
    EXPECT_EQ(env.messageBoxes().entries().back().text,
              "jni/../../Classes/GameLogic function:getItemId line:198");
    EXPECT_EQ(layoutOf(board), (Layout{0, 7, 6, 2, 5, 3, 0, 1, 4, 8}));
}

TEST_F(ChessboardTest, ABoardNeverLaidOutIsNotSolved) {
    EXPECT_FALSE(board.checkSuccess());
    // On a board laid out on an unmoved node this point would fall on cell 4, so the null comes
    // from there being no tiles.
    EXPECT_EQ(board.pickLockerItem({300.f, 300.f}), nullptr);
}

}  // namespace
