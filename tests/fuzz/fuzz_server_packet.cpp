// Packets from the game server: the input split into head and body at every length (and with
// no body at all), each handed to the packet handler. No crash, whatever the bytes.
#include "DataPool.h"
#include "fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_env::GameTestEnv& env = fuzzing::gameOnShippedContent();
    DataPool* pool = DataPool::getPool();
    for (std::size_t split = 0; split <= size; ++split) {
        pool->dealWithPackage(data, split, data + split, size - split);
        pool->dealWithPackage(data, split, nullptr, 0);
    }
    fuzzing::forgetCaptures(env);
    return 0;
}
