// A failure report's failure.txt, as --replay-report reads it from someone else's report: no
// crash whatever the bytes, and what it reads is a failure the replay can recognise.
#include <filesystem>

#include "fuzz_env.h"
#include "host/session/ReportReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzing::textOf(data, size);
    const std::string path = fuzzing::writeScratchFile("failure.txt", text);
    std::string why;
    const auto failure =
        host::ReportReplay::readFailure(std::filesystem::path(path).parent_path().string(), why);
    if (failure.has_value() != host::ReportReplay::parseFailure(text).has_value())
        fuzzing::fail("the report's failure.txt reads otherwise than its text");
    if (!failure) {
        if (why.empty())
            fuzzing::fail("a failure.txt was refused without a reason");
        return 0;
    }
    const bool assertion = !failure->assertion.empty();
    if (assertion == (failure->signal != 0))
        fuzzing::fail("a failure is neither an assertion nor a signal, or both");
    if (failure->assertion.find('\n') != std::string::npos)
        fuzzing::fail("an assertion read from failure.txt spans lines");
    if (failure->signal < 0 || failure->signal > host::ReportReplay::kMaxSignal)
        fuzzing::fail("a failure names signal " + std::to_string(failure->signal));
    return 0;
}
