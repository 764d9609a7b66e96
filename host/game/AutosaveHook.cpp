#include "host/game/AutosaveHook.h"

#include "GameRecover.h"
#include "host/core/Host.h"

namespace host {

void registerAutosave(Host& host) {
    if (host.options().noAutosave)
        return;
    // The game makes its save object when it first needs it (the launch reads the save): the
    // hook does not make it earlier.
    host.addFrameHook([] {
        if (GameRecover* recover = GameRecover::existing())
            recover->autosaveNow();
    });
}

}  // namespace host
