// The save journals ("temp/.journal", "temp/.journal.b"; both layouts), read at start-up before
// anything else of the save: no crash whatever the bytes, and a journal that reads as whole writes
// back to the same bytes.
#include "SaveJournal.h"
#include "fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzzing::textOf(data, size);
    const auto entries = SaveJournal::decode(bytes);
    if (entries && SaveJournal::encode(*entries) != bytes)
        fuzzing::fail("a journal read as whole does not write back to the same bytes");
    std::uint32_t generation = 0;
    const auto changes = SaveJournal::decodeChanges(bytes, nullptr, &generation);
    if (changes && SaveJournal::encodeChanges(*changes, generation) != bytes)
        fuzzing::fail("a journal of changes read as whole does not write back to the same bytes");
    return 0;
}
