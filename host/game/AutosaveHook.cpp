#include "host/game/AutosaveHook.h"

#include <chrono>

#include "GameRecover.h"
#include "host/core/Host.h"

namespace host {

double autosaveSeconds() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void registerAutosave(Host& host) {
    if (host.options().noAutosave)
        return;
    // The game makes its save object when it first needs it (the launch reads the save): the
    // hook does not make it earlier.
    host.addFrameHook([] {
        if (GameRecover* recover = GameRecover::existing())
            recover->autosave(autosaveSeconds());
    });
}

}  // namespace host
