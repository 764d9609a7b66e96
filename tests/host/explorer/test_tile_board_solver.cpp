/*
 * Checks the tile puzzle solver against the game's own Chessboard. The solver's proof is compared
 * with known totals, its solutions are played out as real taps on scrambled boards, and cells that
 * form no reachable arrangement must be turned down. One solver and one game environment serve the
 * whole suite.
 */
#include <gtest/gtest.h>

#include <random>

#include "common/game/game_test_env.h"
#include "engine/engine.h"
#include "host/explorer/TileBoardSolver.h"

using host::explorer::TileBoardSolver;

namespace {

// Gives null for the cell that holds no tile; there are nine cells and eight tiles.
engine::Sprite* tileOn(const Chessboard& board, int cell) {
    for (int i = 0; i < Chessboard::kTileCount; ++i)
        if (board.getItem(i).id == cell)
            return board.getItem(i).sprite;
    return nullptr;
}

// The board's arrangement after `moves` random legal taps from its first scramble.
void scramble(Chessboard& board, std::mt19937& random, int moves) {
    std::uniform_int_distribution<int> anyCell(1, Chessboard::kCellCount);
    for (int done = 0; done < moves;) {
        engine::Sprite* tile = tileOn(board, anyCell(random));
        // Only a tap the board accepts counts, so the loop goes on past the empty cell and tiles
        // that cannot move.
        done += tile && board.oneStep(tile, false) ? 1 : 0;
    }
}

class ExplorerTileBoardSolver : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        env = new testing_env::GameTestEnv("tiles");
        solver = new TileBoardSolver();
    }
    static void TearDownTestSuite() {
        delete solver;
        delete env;
    }
    static testing_env::GameTestEnv* env;
    static TileBoardSolver* solver;
};

testing_env::GameTestEnv* ExplorerTileBoardSolver::env = nullptr;
TileBoardSolver* ExplorerTileBoardSolver::solver = nullptr;

}  // namespace

TEST_F(ExplorerTileBoardSolver, ReachesEveryArrangementOfOneParityAndKnowsTheStart) {
    const TileBoardSolver::Proof& proof = solver->proof();
    // Eight tiles and one gap on nine cells give 9! = 362880 layouts, and sliding reaches half of
    // them.
    EXPECT_EQ(proof.arrangements, 181440u) << "half of the 9!/1! layouts";
    EXPECT_TRUE(proof.everyMoveReversible);
    EXPECT_TRUE(proof.startReachesSolved);
    EXPECT_EQ(proof.startDistance, 19);
}

// Playing the taps on the game's own board solves it, in as many taps as the distance says.
TEST_F(ExplorerTileBoardSolver, TheSolutionOfAScrambledBoardSolvesItInItsDistance) {
    // The fixed seed makes the boards repeatable; the generator carries on from one round to the
    // next.
    std::mt19937 random(7);
    for (int moves : {0, 1, 5, 40, 200}) {
        SCOPED_TRACE(moves);
        // Declared before the board, so it is destroyed after it.
        engine::RefPtr<engine::Node> node(engine::Node::create());
        Chessboard board;
        board.init(node.get(), false);
        scramble(board, random, moves);
        const TileBoardSolver::Cells cells = TileBoardSolver::cellsOf(board);
        const std::vector<int> taps = solver->solution(cells);
        EXPECT_EQ(static_cast<int>(taps.size()), solver->distance(cells));
        // Taps name cells, not tiles, so the tile is looked up anew after each move.
        for (int cell : taps)
            ASSERT_TRUE(board.oneStep(tileOn(board, cell), false)) << cell;
        EXPECT_TRUE(board.checkSuccess());
    }
}

TEST_F(ExplorerTileBoardSolver, CellsThatAreNoArrangementHaveNoDistanceNorSolution) {
    const TileBoardSolver::Cells cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0},   // the board not laid out yet
        {1, 1, 2, 3, 4, 5, 6, 7},   // two tiles on one cell
        {1, 2, 3, 4, 5, 6, 7, 10},  // off the board
        {2, 1, 3, 4, 5, 6, 7, 8},   // the other parity: no move reaches it
    };
    for (const TileBoardSolver::Cells& cells : cases) {
        // The distance tells these apart from a solved board, whose solution is empty too but
        // whose distance is 0.
        EXPECT_EQ(solver->distance(cells), -1);
        EXPECT_TRUE(solver->solution(cells).empty());
    }
}
