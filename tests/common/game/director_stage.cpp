/*
 * Swaps a test's game logic in and out, clearing pending messages and window buffers both times.
 * On the way out, buffers and engine director are cleared before the previous logic returns.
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
    env.director().reset();
    GameLogic::replaceLogic(previous);
    CommunicateLayer::clearPending();
}

}  // namespace testing_env
