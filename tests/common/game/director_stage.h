#pragma once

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

}  // namespace testing_env
