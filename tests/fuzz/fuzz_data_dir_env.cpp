// The environment variables that choose the data folder ($XDG_DATA_HOME and $HOME): the input
// is split at its first NUL into the two values (a missing part is an unset variable). No crash,
// and the folder is always the game's own one under the value the rules allow.
#include <cstring>

#include "fuzz_env.h"
#include "host/core/DataDirectory.h"

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = fuzzing::textOf(data, size);
    const std::size_t split = input.find('\0');
    // No NUL: only XDG_DATA_HOME is set; "\0" alone: both empty.
    const std::string xdg = input.substr(0, split);
    const bool homeSet = split != std::string::npos;
    const std::string home = homeSet ? input.substr(split + 1) : std::string();
    // A C string stops at its first NUL, as a variable's value does.
    const std::string homeValue = home.substr(0, home.find('\0'));
    const std::string chosen =
        host::DataDirectory::defaultPath(xdg.c_str(), homeSet ? homeValue.c_str() : nullptr);
    if (!xdg.empty() && xdg[0] == '/') {
        if (chosen != host::DataDirectory::normalise(xdg) + "/embervale")
            fuzzing::fail("an absolute XDG_DATA_HOME gave another folder: " + chosen);
    } else if (homeSet && !homeValue.empty()) {
        if (!endsWith(chosen, "/.local/share/embervale") ||
            chosen.rfind(host::DataDirectory::normalise(homeValue), 0) != 0)
            fuzzing::fail("HOME gave a folder outside it: " + chosen);
    } else if (chosen != "./embervale-data") {
        fuzzing::fail("without either variable the folder is " + chosen);
    }
    if (host::DataDirectory::normalise(chosen) != chosen)
        fuzzing::fail("the chosen folder is not normalised: " + chosen);
    return 0;
}
