// The game information file: no crash; what it reads, written back, reads again to the same.
#include "GameInforEditer.h"
#include "fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_env::GameTestEnv& env = fuzzing::gameOnShippedContent();
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    if (infor->parseInforString(fuzzing::textOf(data, size))) {
        const std::string written = infor->getSeasonInfoListString();
        if (!infor->parseInforString(written))
            fuzzing::fail("written game information does not parse again:\n" + written);
        if (infor->getSeasonInfoListString() != written)
            fuzzing::fail("written game information reads back differently:\n" + written);
    }
    fuzzing::forgetCaptures(env);
    return 0;
}
