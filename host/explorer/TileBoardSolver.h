#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "GameLogic.h"

namespace host::explorer {

// The locker's sliding tiles explored on their own, with the game's own board: every
// arrangement reachable from the solved one by the board's moves, and its distance back to
// solved. The main search then enters the board through its outcome (tiles in order) instead
// of through its 181440 arrangements.
class TileBoardSolver {
  public:
    using Cells = std::array<int, Chessboard::kTileCount>;

    struct Proof {
        std::size_t arrangements = 0;
        std::size_t moves = 0;
        // Every move found has its reverse: the arrangements a player reaches from the start
        // are exactly those connected with it, so all of them lead back to solved.
        bool everyMoveReversible = true;
        bool startReachesSolved = false;
        int startDistance = -1;
    };

    // Builds the table with a board of its own (it never touches the game's tiles).
    TileBoardSolver();

    const Proof& proof() const { return proof_; }
    // Moves still needed from the arrangement; -1 for one the board cannot reach.
    int distance(const Cells& cells) const;
    // The cells of the tiles to tap, in order, to bring the arrangement to solved.
    std::vector<int> solution(const Cells& cells) const;

    static Cells cellsOf(const Chessboard& board);

  private:
    // The boards one move away, with the cell of the tile that moved.
    std::vector<std::pair<Chessboard, int>> neighbours(const Chessboard& board) const;

    // Arrangements are numbered by their rank among the 9!/1! ways to lay eight tiles on nine
    // cells; the tables hold a few bytes per arrangement instead of a board, so the thousands
    // of processes forked from the one that built them copy little.
    static constexpr std::size_t kRanks = 362880;
    static constexpr std::uint8_t kUnreached = 0xff;
    static std::uint32_t rank(const Cells& cells);
    // The board in that (reached) arrangement, played again from solved along the search.
    Chessboard boardAt(std::uint32_t arrangement) const;

    Chessboard solved_;
    std::vector<std::uint8_t> distance_;   // by rank; kUnreached where the search never came
    std::vector<std::uint32_t> parent_;    // by rank: the arrangement it was first reached from
    std::vector<std::uint8_t> movedTile_;  // by rank: the tile (index) moved to reach it
    Proof proof_;
};

}  // namespace host::explorer
