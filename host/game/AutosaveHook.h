#pragma once

namespace host {

class Host;

// Seconds of a steady clock: the autosave's clock, real time in every host (a kill loses at
// most the real second before it, however fast a script runs the game's own time).
double autosaveSeconds();

// The game is saved as it is played (GameRecover::autosave at every frame), unless the command
// line says --no-autosave.
void registerAutosave(Host& host);

}  // namespace host
