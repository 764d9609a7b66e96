// The save journal ("temp/.journal"), read at start-up before anything else of the save: no
// crash whatever the bytes, and a journal that reads as whole writes back to the same bytes.
#include "SaveJournal.h"
#include "fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzzing::textOf(data, size);
    const auto entries = SaveJournal::decode(bytes);
    if (entries && SaveJournal::encode(*entries) != bytes)
        fuzzing::fail("a journal read as whole does not write back to the same bytes");
    return 0;
}
