// The commit marker of an interrupted dump ("temp/.commit"), read at start-up with a staged
// save beside it: no crash, and nothing outside the save folder is touched, whatever the
// marker names.
#include <filesystem>

#include "GameRecover.h"
#include "fuzz_env.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_env::GameTestEnv& env = fuzzing::gameOnShippedContent();
    const fs::path root = env.writableDir();
    std::error_code ignored;
    fs::remove_all(root / "temp", ignored);
    env.writeWritableFile("outside.txt", "keep");
    env.writeWritableFile("temp/.staging/recover.txt", "{}");
    env.writeWritableFile("temp/.staging/window_start.txt", "{}");
    env.writeWritableFile("temp/window_House.txt", "{}");
    env.writeWritableFile("temp/.commit", fuzzing::textOf(data, size));
    GameRecover::settleInterruptedDump();
    if (env.readWritableFile("outside.txt") != "keep")
        fuzzing::fail("settling a dump touched a file outside the save folder");
    if (fs::exists(root / "temp" / ".staging"))
        fuzzing::fail("settling a dump left the staging folder behind");
    fuzzing::forgetCaptures(env);
    return 0;
}
