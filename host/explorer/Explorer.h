#pragma once

#include <functional>
#include <iostream>
#include <string>

#include "host/core/Host.h"
#include "host/core/HostOptions.h"

namespace host::explorer {

// Runs the game with the given options and loop runner, in this process (the caller's main()
// knows how the game is put together). Returns the exit code.
using GameRunner = std::function<int(const HostOptions&, const Host::LoopRunner&)>;

// `embervale --explore`: plays every path of the story from a new game and reports what holds
// on all of them (see ExplorationReport). Exit 0 when the ending is reachable and nothing else
// was found, 1 otherwise, 2 for unusable options.
int runExplorer(const HostOptions& options, const GameRunner& runGame, std::ostream& out,
                std::ostream& err);

// The options of a game process of the explorer: headless, null renderer, that data directory.
HostOptions gameProcessOptions(const HostOptions& options, const std::string& dataDir);

// `embervale --hint --data-dir DIR`: resumes the saved game headless and prints its hint.
// Exit 0 with a hint, 1 when there is none.
int printHint(const HostOptions& options, const GameRunner& runGame, std::ostream& out,
              std::ostream& err);

}  // namespace host::explorer
