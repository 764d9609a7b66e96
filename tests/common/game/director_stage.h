#pragma once

#include <string>
#include <vector>

#include "common/engine_test_env.h"

class GameLogic;

namespace testing_env {

// Readies the game director for a test with `rules` as the game logic: no pending messages,
// the screen mapping made (the director's bars need it) and no buffered windows. Returns the
// logic it replaced, for unstageDirector.
GameLogic* stageDirector(GameLogic& rules);
// Undoes stageDirector: clears the director's buffers, resets the engine director, puts
// `previous` back as the game logic and drops pending messages.
void unstageDirector(EngineTestEnv& env, GameLogic* previous);

// The message bar's lines in the order a player reads them: the line on it, then those waiting
// for their turn (an empty one is a clear).
std::vector<std::string> linesSaid();
// The last of them: the words the bar ends on.
std::string lastLineSaid();
// What the step under test said: the last line said that is neither the marker a test may put on
// the bar first (markMessageBar, to see whether anything is said) nor an item's add text (the
// fixtures' add texts start with "got "), which queues behind or before a rule's words; the last
// line said when there is no other.
inline constexpr const char* kMessageMarker = "-";
void markMessageBar();
std::string lineSaidByTheStep();

}  // namespace testing_env
