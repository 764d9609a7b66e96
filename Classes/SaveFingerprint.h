#pragma once

#include <cstdint>
#include <vector>

// What the save set is made from, read cheaply at every frame, so that a change a player could
// lose is seen the frame it happens: the screen (base window and pop-up), the bag (every item
// got and every item carried), the current state of every hotspot of every window, and the
// puzzles' variables (masks used, the cabinet, the locker's tiles).
//
// Each read goes into a buffer kept from the read before: once the buffers have grown to the
// game's size, a frame in which nothing changed allocates nothing.
class SaveFingerprint {
  public:
    // Reads the game again; true when anything differs from the previous read (the first
    // read always differs).
    bool refresh();
    // The next read counts as a change (the save it led to could not be written).
    void forget() { last_.clear(); }

  private:
    void read(std::vector<std::uintptr_t>& into) const;

    std::vector<std::uintptr_t> last_;
    std::vector<std::uintptr_t> current_;
};
