// The start-up apply: what a start does with the save folder before anything reads it (the
// journal written out over the plain files, an earlier build's staged commit finished). The
// input is the journal: either its raw bytes (when it starts with the journal's mark) or a set
// of files "name\0bytes\0name\0bytes..." encoded as a whole journal, so the apply itself is
// reached and not only the journal's checks. No crash, and nothing outside the save folder is
// written, whatever the journal names.
#include <filesystem>
#include <set>

#include "GameRecover.h"
#include "SaveJournal.h"
#include "fuzz_env.h"

namespace fs = std::filesystem;

namespace {

std::string journalOf(const std::string& input) {
    if (input.rfind("EVSAVEJ1", 0) == 0)
        return input;
    SaveJournal::Entries entries;
    std::size_t at = 0;
    while (at < input.size()) {
        const std::size_t nameEnd = std::min(input.find('\0', at), input.size());
        const std::size_t dataEnd = std::min(input.find('\0', nameEnd + 1), input.size());
        const std::string data =
            nameEnd < input.size() ? input.substr(nameEnd + 1, dataEnd - nameEnd - 1) : "";
        entries.emplace_back(input.substr(at, nameEnd - at), data);
        at = dataEnd + 1;
    }
    return SaveJournal::encode(entries);
}

// Every path under `root` but those inside temp/.
std::set<std::string> outsideTheSaves(const fs::path& root) {
    std::set<std::string> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string relative = it->path().lexically_relative(root).generic_string();
        if (relative == "temp") {
            it.disable_recursion_pending();
            continue;
        }
        found.insert(relative);
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_env::GameTestEnv& env = fuzzing::gameOnShippedContent();
    const fs::path root = env.writableDir();
    std::error_code ignored;
    fs::remove_all(root / "temp", ignored);
    env.writeWritableFile("outside.txt", "keep");
    env.writeWritableFile("temp/recover.txt", "{\"baseWindTag\": 1000003}");
    env.writeWritableFile("temp/window_House.txt", "{}");
    env.writeWritableFile("temp/.journal", journalOf(fuzzing::textOf(data, size)));
    const std::set<std::string> before = outsideTheSaves(root);
    GameRecover::settleInterruptedDump();
    if (env.readWritableFile("outside.txt") != "keep")
        fuzzing::fail("the start-up apply wrote a file outside the save folder");
    if (outsideTheSaves(root) != before)
        fuzzing::fail("the start-up apply made a file outside the save folder");
    fuzzing::forgetCaptures(env);
    return 0;
}
