/*
 * Puts a test's rules in place of the game logic, takes them out again, and reads back what the
 * message bar says. The pointer stageDirector returns has to reach unstageDirector, which
 * reinstates it. The line on the bar and the queue behind it are read as one list, and without a
 * bar that list is empty.
 */
#include "common/game/director_stage.h"

#include "CommunicateLayer.h"
#include "GameDirector.h"
#include "GameLogic.h"

namespace testing_env {

GameLogic* stageDirector(GameLogic& rules) {
    CommunicateLayer::clearPending();
    GameLogic* previous = GameLogic::replaceLogic(&rules);
    GameDirector::getDirector()->clearAllBufferData();
    return previous;
}

void unstageDirector(EngineTestEnv& env, GameLogic* previous) {
    GameDirector::getDirector()->clearAllBufferData();
    // The test's rules stay installed while the director resets, and pending messages go last, so
    // those queued during the teardown are dropped too.
    env.director().reset();
    GameLogic::replaceLogic(previous);
    CommunicateLayer::clearPending();
}

std::vector<std::string> linesSaid() {
    CommunicateLayer* bar = GameDirector::getDirector()->getCommunicateLayer();
    if (!bar)
        return {};
    std::vector<std::string> lines{bar->getText()};
    for (const std::string& waiting : CommunicateLayer::pendingTexts())
        lines.push_back(waiting);
    return lines;
}

std::string lastLineSaid() {
    const std::vector<std::string> lines = linesSaid();
    return lines.empty() ? std::string() : lines.back();
}

void markMessageBar() {
    if (CommunicateLayer* bar = GameDirector::getDirector()->getCommunicateLayer()) {
        bar->reset();
        bar->setText(kMessageMarker, false, false);
    }
}

std::string lineSaidByTheStep() {
    const std::vector<std::string> lines = linesSaid();
    auto isAddText = [](const std::string& line) {
        return line.size() > 4 && (line[0] == 'g' || line[0] == 'G') &&
               line.compare(1, 3, "ot ") == 0;
    };
    // Searched from the end: "-", "Door opens", "got key" gives "Door opens", while "-", "got key"
    // falls through to "got key".
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (*line != kMessageMarker && !isAddText(*line))
            return *line;
    return lastLineSaid();
}

}  // namespace testing_env
