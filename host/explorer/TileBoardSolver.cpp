#include "TileBoardSolver.h"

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

std::string TileBoardSolver::encode(const Cells& cells) {
    std::string text;
    for (int cell : cells)
        text += static_cast<char>('0' + cell);
    return text;
}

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

TileBoardSolver::TileBoardSolver() {
    // Row moves across a row's end are refused with a log line; thousands of them say nothing.
    const Chessboard solved = freshBoard(true);
    const Chessboard start = freshBoard(false);
    std::deque<Chessboard> queue{solved};
    distance_[encode(cellsOf(solved))] = 0;
    boards_.emplace(encode(cellsOf(solved)), solved);
    while (!queue.empty()) {
        const Chessboard board = queue.front();
        queue.pop_front();
        const std::string key = encode(cellsOf(board));
        const int d = distance_[key];
        for (const auto& [next, cell] : neighbours(board)) {
            ++proof_.moves;
            const std::string nextKey = encode(cellsOf(next));
            bool reversible = false;
            for (const auto& [back, backCell] : neighbours(next))
                reversible = reversible || encode(cellsOf(back)) == key;
            proof_.everyMoveReversible = proof_.everyMoveReversible && reversible;
            if (distance_.count(nextKey))
                continue;
            distance_[nextKey] = d + 1;
            boards_.emplace(nextKey, next);
            queue.push_back(next);
        }
    }
    proof_.arrangements = distance_.size();
    proof_.startDistance = distance(cellsOf(start));
    proof_.startReachesSolved = proof_.startDistance >= 0;
}

int TileBoardSolver::distance(const Cells& cells) const {
    const auto it = distance_.find(encode(cells));
    return it == distance_.end() ? -1 : it->second;
}

std::vector<int> TileBoardSolver::solution(const Cells& cells) const {
    std::vector<int> taps;
    auto it = boards_.find(encode(cells));
    if (it == boards_.end())
        return taps;
    Chessboard board = it->second;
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
