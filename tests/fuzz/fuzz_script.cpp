// The headless host's script parser with every command the game's host knows: no crash, and a
// script that parses has one step per command line, each naming a known command; the saves a
// script carries read back as they are written.
#include "fuzz_env.h"
#include "host/game/GameScriptCommands.h"
#include "host/script/GenericScriptCommands.h"
#include "host/script/ScriptParser.h"
#include "host/session/CarriedSaves.h"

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
    // The saves a recording carries: what is read is written back the same way and read again
    // to the same files.
    std::vector<std::string> problems;
    const auto files = host::CarriedSaves::parse(fuzzing::textOf(data, size), "fuzz.txt", problems);
    std::vector<std::string> again;
    const auto reread = host::CarriedSaves::parse(host::CarriedSaves::lines(files), "again", again);
    if (!again.empty() || reread.size() != files.size())
        fuzzing::fail("carried saves do not read back as written");
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (reread[i].relative != files[i].relative || reread[i].content != files[i].content)
            fuzzing::fail("a carried file changed on its way back: " + files[i].relative);
    }
    return 0;
}
