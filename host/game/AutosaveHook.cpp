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
    host.addFrameHook([] { GameRecover::getRecover()->autosave(autosaveSeconds()); });
}

}  // namespace host
