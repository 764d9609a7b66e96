#pragma once

#include <string>
#include <vector>

namespace host {

// The game's state as script expectations, for the end of a recording: the base window (or
// the main menu), the pop-up, every item kind in the bar with its count, every hotspot of a
// loaded window that left its first state, and the used-mask count. Replaying the recording
// checks that the same touches lead to the same state.
std::vector<std::string> gameStateExpectations();

}  // namespace host
