// The headless host's script parser with every command the game's host knows: no crash, and a
// script that parses has one step per command line, each naming a known command.
#include "fuzz_env.h"
#include "host/game/GameScriptCommands.h"
#include "host/script/GenericScriptCommands.h"
#include "host/script/ScriptParser.h"

namespace {

const host::ScriptCommandRegistry& allCommands() {
    static const host::ScriptCommandRegistry registry = [] {
        host::ScriptCommandRegistry commands;
        host::addGenericScriptCommands(commands);
        host::registerGameScriptCommands(commands);
        return commands;
    }();
    return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const host::ScriptCommandRegistry& commands = allCommands();
    const host::Script script =
        host::ScriptParser(commands).parse("fuzz.txt", fuzzing::textOf(data, size));
    for (const host::ScriptStep& step : script.steps) {
        if (!step.command || commands.find(step.command->name) != step.command)
            fuzzing::fail("a parsed step names no registered command: " + step.source);
    }
    return 0;
}
