#pragma once

#include <optional>
#include <string>

#include "host/script/ScriptCommandRegistry.h"

namespace host {

// The commands that know the game: touches aimed at hotspots, props, bar items, the bar's menu,
// the main menu and the rating request, the expectations on the game's state and the `state`
// dump. Every command that acts does so through real touches (ScriptContext); the game is only
// read, to find where to touch and what to compare. False when a name was already taken (the
// commands that could be added are added all the same).
bool registerGameScriptCommands(ScriptCommandRegistry& registry);

// The item kind with that enumeration name ("Props_Key"), or nothing. The table is the game's
// fixed enumeration, so a script can be checked before the game has read any file.
std::optional<int> propsKindByName(const std::string& name);
// The enumeration name of a kind, "" for a value no kind has.
std::string propsKindName(int kind);

}  // namespace host
