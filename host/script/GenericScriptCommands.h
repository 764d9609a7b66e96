#pragma once

#include "host/script/ScriptCommandRegistry.h"

namespace host {

// The commands every host knows, whatever the application: time (wait, settle, set
// step-wait), touches (tap, down, move, up, drag), the application's background and
// foreground, screenshot and quit.
void addGenericScriptCommands(ScriptCommandRegistry& registry);

}  // namespace host
