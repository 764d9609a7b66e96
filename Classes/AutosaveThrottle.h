#pragma once

#include <optional>

// When the autosave writes: at once for a change when the last save is a second old or more,
// otherwise one second after the last save (the trailing save), so that a burst of changes
// costs one write and the last change of the burst is still saved. A kill then loses at most
// the second before it.
class AutosaveThrottle {
  public:
    static constexpr double kLeastSecondsBetweenSaves = 1.0;

    void changed() { waiting_ = true; }
    bool due(double nowSeconds) const {
        return waiting_ && (!lastSave_ || nowSeconds - *lastSave_ >= kLeastSecondsBetweenSaves);
    }
    void saved(double nowSeconds) {
        waiting_ = false;
        lastSave_ = nowSeconds;
    }
    // The save could not be written: it is tried again at the next time a save may be made.
    void failed() { waiting_ = true; }

  private:
    bool waiting_ = false;
    std::optional<double> lastSave_;
};
