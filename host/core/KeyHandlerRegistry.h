#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host {

// Keys the window host reacts to (platform key codes). Tools for content authors register
// here instead of editing the host's event handling.
class KeyHandlerRegistry {
  public:
    using Handler = std::function<void()>;

    struct Entry {
        int keycode;
        std::string description;
        Handler handler;
    };

    void add(int keycode, std::string description, Handler handler);
    // Runs every handler of the key, in registration order; true when there was one.
    bool handle(int keycode) const;
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    std::vector<Entry> entries_;
};

}  // namespace host
