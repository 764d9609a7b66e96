#include "CreditsPanel.h"

#include "GameDirector.h"
#include "GameRecover.h"
#include "KroStrings.h"

namespace {

const char* const kLineKeys[] = {"creditsLine1", "creditsLine2", "creditsLine3", "creditsLine4"};

}  // namespace

CreditsPanel::CreditsPanel()
    : MenuPanel(
          kName, [] { return KroStrings::getValue("creditsTitle"); }, makeButtons(), makeLines()) {}

std::vector<std::function<std::string()>> CreditsPanel::makeLines() {
    std::vector<std::function<std::string()>> lines;
    for (const char* key : kLineKeys)
        lines.push_back([key] { return KroStrings::getValue(key); });
    return lines;
}

std::vector<MenuPanel::Button> CreditsPanel::makeButtons() {
    return {
        // As the bag's Restart: the finished game is thrown away for a new one.
        {"play-again", [] { return KroStrings::getValue("creditsPlayAgain"); },
         [] {
             GameRecover::getRecover()->removeRecover();
             GameDirector::getDirector()->makeNewAndJump(true);
         }},
        // As closing the window: saved, so the next start comes back to this card.
        {"quit", [] { return KroStrings::getValue("pauseQuit"); }, saveAndQuit},
    };
}

CreditsPanel* CreditsPanel::open() {
    auto* panel = new CreditsPanel();
    return showNew(panel) ? panel : nullptr;
}
