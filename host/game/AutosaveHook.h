#pragma once

namespace host {

class Host;

// The game is saved as it is played (GameRecover::autosaveNow at every frame), unless the
// command line says --no-autosave.
void registerAutosave(Host& host);

}  // namespace host
