#pragma once

#include <string>

#include "engine/message_box.h"
#include "host/script/ScriptCommandRegistry.h"

namespace host {

// What must hold of the game whatever the player does, as script commands (the monkey runs
// them after every step; a replayed run ends on the one that failed):
// - `expect-invariants`: no assertion was raised since the host started, and every item of the
//   bar lies on the bar's board, or is the one being dragged while a finger is down;
// - `expect-resume`: the game goes to the background (which saves it), a new process resumes
//   that save, and once both are still its resume key (GameState's resumeKey: what a save must
//   keep) is this one's (checked while a window of the game is on screen).
class GameInvariants : private engine::MessageBoxSink {
  public:
    // Counts assertions from now on.
    GameInvariants();
    ~GameInvariants() override;
    GameInvariants(const GameInvariants&) = delete;
    GameInvariants& operator=(const GameInvariants&) = delete;

    // False when a name was already taken.
    bool registerCommands(ScriptCommandRegistry& registry);

  private:
    void show(const std::string& text, const std::string& title) override;
    StepResult checkAssertions() const;

    int assertions_ = 0;
    std::string firstAssertion_;
};

}  // namespace host
