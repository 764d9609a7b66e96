// The game's texts ("config/strings.txt"): no crash whatever the bytes.
#include "KroStrings.h"
#include "fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_env::GameTestEnv& env = fuzzing::gameOnOwnContent();
    fuzzing::writeContentFile("config/strings.txt", fuzzing::textOf(data, size));
    KroStrings::init();
    KroStrings::getValue("");
    KroStrings::getValue("gameName");
    fuzzing::forgetCaptures(env);
    return 0;
}
