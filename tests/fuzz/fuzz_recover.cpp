// The recover file of a save ("temp/recover.txt"): no crash whatever the bytes.
#include "GameRecover.h"
#include "fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_env::GameTestEnv& env = fuzzing::gameOnShippedContent();
    env.writeWritableFile(GameRecover::recoverFileName(), fuzzing::textOf(data, size));
    GameRecover::getRecover()->initRecoverData();
    fuzzing::forgetCaptures(env);
    return 0;
}
