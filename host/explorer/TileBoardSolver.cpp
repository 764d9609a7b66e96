#include "host/explorer/TileBoardSolver.h"

#include <deque>

#include "engine/log.h"
#include "engine/sprite.h"

namespace host::explorer {

namespace {

// The scramble a new game starts from is the board's own first layout.
Chessboard freshBoard(bool solved) {
    Chessboard board;
    board.init(nullptr, solved);
    // Without a parent the sprites would go with the frame's autorelease pool; the solver's
    // boards keep them for the life of the process.
    for (int i = 0; i < Chessboard::kTileCount; ++i)
        board.getItem(i).sprite->retain();
    return board;
}

}  // namespace

TileBoardSolver::Cells TileBoardSolver::cellsOf(const Chessboard& board) {
    Cells cells{};
    for (int i = 0; i < Chessboard::kTileCount; ++i)
        cells[i] = board.getItem(i).id;
    return cells;
}

std::vector<std::pair<Chessboard, int>> TileBoardSolver::neighbours(const Chessboard& board) const {
    std::vector<std::pair<Chessboard, int>> found;
    const int space = board.getSpaceGridId();
    for (int i = 0; i < Chessboard::kTileCount; ++i) {
        const int cell = board.getItem(i).id;
        // Only tiles beside the free cell are tried: the board refuses (and logs) the others.
        if (cell != space - 1 && cell != space + 1 && cell != space - 3 && cell != space + 3)
            continue;
        Chessboard next = board;
        if (next.oneStep(board.getItem(i).sprite, false))
            found.emplace_back(next, cell);
    }
    return found;
}

std::uint32_t TileBoardSolver::rank(const Cells& cells) {
    // The Lehmer code of a partial permutation: at each place, how many unused cells are
    // smaller, weighted by the ways to fill the places after it.
    static constexpr std::uint32_t kWays[Chessboard::kTileCount] = {40320, 5040, 720, 120,
                                                                    24,    6,    2,   1};
    std::uint32_t used = 0;
    std::uint32_t total = 0;
    for (int i = 0; i < Chessboard::kTileCount; ++i) {
        const std::uint32_t below = (1u << cells[i]) - 1u;
        const auto smallerUnused =
            static_cast<std::uint32_t>(__builtin_popcount(below & ~used & 0x3feu));
        total += smallerUnused * kWays[i];
        used |= 1u << cells[i];
    }
    return total;
}

Chessboard TileBoardSolver::boardAt(std::uint32_t arrangement) const {
    std::vector<int> tiles;
    for (std::uint32_t at = arrangement; distance_[at] != 0; at = parent_[at])
        tiles.push_back(movedTile_[at]);
    Chessboard board = solved_;
    for (auto it = tiles.rbegin(); it != tiles.rend(); ++it)
        board.oneStep(board.getItem(*it).sprite, false);
    return board;
}

TileBoardSolver::TileBoardSolver()
    : solved_(freshBoard(true)),
      distance_(kRanks, kUnreached),
      parent_(kRanks, 0),
      movedTile_(kRanks, 0) {
    // Row moves across a row's end are refused with a log line; thousands of them say nothing.
    const Chessboard start = freshBoard(false);
    std::deque<Chessboard> queue{solved_};
    distance_[rank(cellsOf(solved_))] = 0;
    std::size_t arrangements = 1;
    while (!queue.empty()) {
        const Chessboard board = queue.front();
        queue.pop_front();
        const Cells cells = cellsOf(board);
        const std::uint32_t here = rank(cells);
        for (const auto& [next, cell] : neighbours(board)) {
            ++proof_.moves;
            bool reversible = false;
            for (const auto& [back, backCell] : neighbours(next))
                reversible = reversible || cellsOf(back) == cells;
            proof_.everyMoveReversible = proof_.everyMoveReversible && reversible;
            const std::uint32_t there = rank(cellsOf(next));
            if (distance_[there] != kUnreached)
                continue;
            distance_[there] = static_cast<std::uint8_t>(distance_[here] + 1);
            parent_[there] = here;
            for (int i = 0; i < Chessboard::kTileCount; ++i)
                if (board.getItem(i).id == cell)
                    movedTile_[there] = static_cast<std::uint8_t>(i);
            ++arrangements;
            queue.push_back(next);
        }
    }
    proof_.arrangements = arrangements;
    proof_.startDistance = distance(cellsOf(start));
    proof_.startReachesSolved = proof_.startDistance >= 0;
}

int TileBoardSolver::distance(const Cells& cells) const {
    // Only tiles on distinct cells of the board have a rank.
    std::uint32_t used = 0;
    for (int cell : cells) {
        if (cell < 1 || cell > Chessboard::kCellCount || (used & (1u << cell)))
            return -1;
        used |= 1u << cell;
    }
    const std::uint8_t d = distance_[rank(cells)];
    return d == kUnreached ? -1 : d;
}

std::vector<int> TileBoardSolver::solution(const Cells& cells) const {
    std::vector<int> taps;
    if (distance(cells) < 0)
        return taps;
    Chessboard board = boardAt(rank(cells));
    for (int d = distance(cells); d > 0; --d) {
        for (const auto& [next, cell] : neighbours(board)) {
            if (distance(cellsOf(next)) == d - 1) {
                taps.push_back(cell);
                board = next;
                break;
            }
        }
    }
    return taps;
}

}  // namespace host::explorer
