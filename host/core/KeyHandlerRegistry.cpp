#include "host/core/KeyHandlerRegistry.h"

namespace host {

void KeyHandlerRegistry::add(int keycode, std::string description, Handler handler) {
    if (!handler)
        return;
    entries_.push_back({keycode, std::move(description), std::move(handler)});
}

bool KeyHandlerRegistry::handle(int keycode) const {
    bool handled = false;
    // A handler may register more handlers; walk a copy so that cannot invalidate the loop.
    const auto snapshot = entries_;
    for (const auto& entry : snapshot) {
        if (entry.keycode != keycode)
            continue;
        entry.handler();
        handled = true;
    }
    return handled;
}

}  // namespace host
