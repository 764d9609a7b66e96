#pragma once

#include <array>
#include <string>
#include <unordered_map>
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

    static std::string encode(const Cells& cells);
    static Cells cellsOf(const Chessboard& board);

  private:
    // The boards one move away, with the cell of the tile that moved.
    std::vector<std::pair<Chessboard, int>> neighbours(const Chessboard& board) const;

    std::unordered_map<std::string, int> distance_;
    std::unordered_map<std::string, Chessboard> boards_;
    Proof proof_;
};

}  // namespace host::explorer
