#pragma once

#include "host/script/ScriptCommandRegistry.h"

namespace host {

// The commands every host knows, whatever the application: time (wait, settle, set
// step-wait), touches (tap, down, move, up, drag), the application's background and
// foreground, screenshot, quit and play-on.
void addGenericScriptCommands(ScriptCommandRegistry& registry);

// After the application ended itself (its own exit), plays on in this process: the game stands
// as a restart would resume it from the save it wrote on leaving. Nothing when it has not ended.
constexpr const char* kPlayOnCommand = "play-on";

}  // namespace host
