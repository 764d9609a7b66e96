// The hint table the content ships ("hints.json"), as the host reads it for the key H and the
// `hint` command: no crash whatever the bytes, and a table that loads reads the same again.
#include "fuzz_env.h"
#include "host/game/HintTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testing_env::GameTestEnv& env = fuzzing::gameOnShippedContent();
    const std::string path = fuzzing::writeScratchFile("hints.json", fuzzing::textOf(data, size));
    host::HintTable table;
    const bool loaded = table.load(path);
    if (!loaded && table.size() != 0)
        fuzzing::fail("a table that did not load holds hints");
    host::HintTable again;
    if (again.load(path) != loaded || again.size() != table.size())
        fuzzing::fail("the same table read twice differs");
    fuzzing::forgetCaptures(env);
    return 0;
}
