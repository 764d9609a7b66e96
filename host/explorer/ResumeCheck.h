#pragma once

#include <string>

namespace host::explorer {

// Compares a state with the one a new process resumed from its save, and writes the
// expectations a script checks in that new process.
class ResumeCheck {
  public:
    // Which parts differ, in a player's terms ("the bag: had Props_Mask, resumed without").
    static std::string describeDifference(const std::string& expectedKey,
                                          const std::string& resumedKey);
    // Script lines (expect-window, expect-pop, expect-item, expect-used-masks, expect-state)
    // that pass exactly when the resumed game is the expected state.
    static std::string expectations(const std::string& expectedKey);
};

}  // namespace host::explorer
