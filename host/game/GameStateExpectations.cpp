/*
 * Reads the running game through its singletons and turns it into script lines, each helper
 * appending to one shared list in a fixed order: windows, items, hotspots, masks. Nothing is kept
 * between calls, so the lines describe the moment of the call. Without an inventory bar the item
 * lines are left out.
 */
#include "host/game/GameStateExpectations.h"

#include <map>

#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "NPC.h"
#include "ToolItem.h"
#include "ToolLayer.h"
#include "host/game/GameScriptCommands.h"

namespace host {

namespace {

void addWindows(std::vector<std::string>& lines) {
    GameDirector* director = GameDirector::getDirector();
    // The main menu line replaces both window lines; item, hotspot and mask lines can still follow
    // it.
    if (director->isInMainPage()) {
        lines.push_back("expect-main-menu");
        return;
    }
    lines.push_back("expect-window " + std::to_string(director->getCurrentBaseGameWindTag()));
    const int pop = director->getCurrentPopGameWindTag();
    lines.push_back("expect-pop " + (pop == -1 ? std::string("none") : std::to_string(pop)));
}

void addItems(std::vector<std::string>& lines) {
    ToolLayer* bar = GameDirector::getDirector()->getToolLayer();
    if (!bar)
        return;
    // Sorted by name, so the bar's order does not matter: kinds B, A, B give A 1, then B 2. A kind
    // not carried gets no line.
    std::map<std::string, int> counts;
    for (ToolItem* item : bar->getPackageItems().snapshot()) {
        const std::string name = propsKindName(item->getType());
        if (!name.empty())
            ++counts[name];
    }
    for (const auto& [name, count] : counts)
        lines.push_back("expect-item " + name + " " + std::to_string(count));
}

void addHotspots(std::vector<std::string>& lines) {
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    for (int windTag : factory->getLoadedGameWindTagVec()) {
        GameWind* wind = factory->getGameWind(windTag);
        if (!wind)
            continue;
        for (NPC* npc : wind->getNPCs()) {
            const std::vector<NPC_State*> states =
                npc ? npc->getMyStateVec() : std::vector<NPC_State*>{};
            NPC_State* current = npc ? npc->getCurrentState() : nullptr;
            // Compares pointers, not tags, so a later state sharing the first one's tag still gets
            // a line.
            if (!current || states.empty() || states.front() == current)
                continue;
            lines.push_back("expect-state " + std::to_string(npc->getTag()) + " " +
                            std::to_string(current->getTag()) + " " + std::to_string(windTag));
        }
    }
}

}  // namespace

std::vector<std::string> gameStateExpectations() {
    std::vector<std::string> lines;
    addWindows(lines);
    addItems(lines);
    addHotspots(lines);
    lines.push_back("expect-used-masks " + std::to_string(GameLogic::getUsedMaskNum()));
    return lines;
}

}  // namespace host
