#pragma once

#include <functional>
#include <string>

#include "common/engine_test_env.h"

namespace testing_env {

// The engine set-up for game tests, plus what game tests commonly need: content read from a
// fixture folder of their own and files placed in the writable directory before the code
// under test reads them.
class GameTestEnv : public EngineTestEnv {
  public:
    // Resources from tests/fixtures (the engine test env's default).
    GameTestEnv();
    // Resources from `resourceRoot` (absolute, or relative to the game fixtures folder).
    explicit GameTestEnv(const std::string& resourceRoot);
    explicit GameTestEnv(const Options& options);

    // The folder of the game test fixtures (tests/game/fixtures).
    static std::string gameFixturesDir();
    // A path inside the game fixtures folder.
    static std::string gameFixture(const std::string& relativePath);
    // Options reading resources from a folder of the game fixtures, with the given window.
    static Options optionsFor(const std::string& fixtureFolder,
                              engine::Size windowSize = {1024.f, 768.f});

    // A new empty scene, made the running scene, so nodes added to it run their actions.
    engine::Scene* runEmptyScene();

    // Writes `content` to `relativePath` under the writable directory, creating folders as
    // needed; returns the full path (empty when it could not be written).
    std::string writeWritableFile(const std::string& relativePath, const std::string& content);
    // Writes a plain opaque RGBA picture of width x height pixels as PNG under the writable
    // directory, for code that loads pictures; returns the full path (empty on failure).
    std::string writeWritablePng(const std::string& relativePath, int width, int height);
    // Writes a save of base window `baseTag` with no pop-up, as a dump leaves it: the recover
    // file, an empty list of collected props and, under temp/, copies of the window and pop-up
    // files of `configFolder` (a folder of the game fixtures, such as "flow/config").
    void writeRecoverSave(int baseTag, const std::string& configFolder);
    // Runs frames until the texture preloader is idle (its decoding runs in real time), for at
    // most ten seconds of real time; `afterEachFrame`, when given, runs after every frame.
    void runUntilPreloaded(const std::function<void()>& afterEachFrame = {});
    // The content of a file under the writable directory ("" when it cannot be read).
    std::string readWritableFile(const std::string& relativePath) const;
    // Whether a file exists under the writable directory.
    bool writableFileExists(const std::string& relativePath) const;
};

}  // namespace testing_env
