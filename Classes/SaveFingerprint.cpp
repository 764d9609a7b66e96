/*
 * Flattens the game state a save depends on into one list of words and compares it with the list
 * from the previous read. Objects go in by address and numbers by value, so nothing of the objects
 * themselves is copied. refresh drives it: it empties one buffer, lets read fill it, compares the
 * two, then swaps them so that the new read becomes the reference for the next call.
 */
#include "SaveFingerprint.h"

#include <optional>
#include <type_traits>

#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "NPC.h"
#include "ToolItem.h"
#include "ToolLayer.h"

namespace {

// Separates the parts, so that an item leaving one list for the next reads as a change.
constexpr std::uintptr_t kEndOfPart = ~std::uintptr_t{0};

template <typename T>
requires std::is_integral_v<T> std::uintptr_t word(T value) {
    return static_cast<std::uintptr_t>(value);
}

std::uintptr_t word(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

void readItems(const engine::RefArray<ToolItem>& items, std::vector<std::uintptr_t>& into) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ToolItem* item = items.at(i);
        into.push_back(word(item));
        // The type is read beside the address, so an item that changes type while staying the same
        // object still counts as a change.
        into.push_back(word(item ? static_cast<int>(item->getType()) : -1));
    }
    into.push_back(kEndOfPart);
}

}  // namespace

bool SaveFingerprint::refresh() {
    current_.clear();
    read(current_);
    const bool changed = current_ != last_;
    current_.swap(last_);
    return changed;
}

void SaveFingerprint::read(std::vector<std::uintptr_t>& into) const {
    GameDirector* director = GameDirector::getDirector();
    into.push_back(word(director->getCurrentBaseGameWindTag()));
    into.push_back(word(director->getCurrentPopGameWindTag()));
    const ToolLayer* bag = director->getToolLayer();
    into.push_back(word(bag));
    if (bag) {
        readItems(bag->getGottenItems(), into);
        readItems(bag->getPackageItems(), into);
    }
    // A rebuild of the registry makes new windows, hotspots and states: their addresses change.
    for (const GameWind* wind : GameLayerFactory::getFactory()->getGameWinds()) {
        into.push_back(word(wind));
        for (const NPC* npc : wind->getNPCs())
            into.push_back(word(npc ? npc->getCurrentState() : nullptr));
        into.push_back(kEndOfPart);
    }
    into.push_back(word(GameLogic::getUsedMaskNum()));
    into.push_back(word(GameLogic::isChessBoard4Opened()));
    // Without laid-out tiles no cell words are added, so laying them out lengthens the list and
    // shows as a change whatever the cells hold.
    if (const std::optional<Chessboard::Cells> cells = GameLogic::getLaidOutChessboardCells())
        for (int cell : *cells)
            into.push_back(word(cell));
    into.push_back(kEndOfPart);
}
