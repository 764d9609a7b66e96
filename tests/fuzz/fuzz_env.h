#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/game/game_test_env.h"

// What every fuzz target shares: one game set-up per process (the null renderer, virtual time,
// captured log and message boxes), cleared of what the last input left in the captures so that
// millions of inputs do not pile up in memory.
namespace fuzzing {

// The set-up reading content from the assembled game content.
testing_env::GameTestEnv& gameOnShippedContent();
// The set-up reading content from a folder of its own (empty at first), for targets that put
// the input where the game reads one of its packaged files.
testing_env::GameTestEnv& gameOnOwnContent();
// Writes `text` to `relativePath` under the content folder of gameOnOwnContent().
void writeContentFile(const std::string& relativePath, const std::string& text);

// Writes `text` to the file `name` of a private scratch folder and returns its path, for
// targets whose reader takes a file.
std::string writeScratchFile(const std::string& name, const std::string& text);

// Empties the log and message-box captures and drains the autorelease pool, as a frame ends;
// every target calls it once per input.
void forgetCaptures(testing_env::GameTestEnv& env);

std::string textOf(const std::uint8_t* data, std::size_t size);

// Aborts with `what` on stderr: a broken property of a reader is a finding, like a crash.
[[noreturn]] void fail(const std::string& what);

}  // namespace fuzzing
