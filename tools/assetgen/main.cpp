// embervale-assetgen [--force] [--art DIR] [--jobs N] MANIFEST OUTDIR
// Writes the pictures (drawn from the SVG sources of the art folder) and the sounds named by
// MANIFEST under OUTDIR. Files newer than their sources and this program are left alone, which
// keeps rebuilds fast.
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "asset_generator.h"

namespace {

constexpr const char* kUsage =
    "usage: embervale-assetgen [--force] [--art DIR] [--jobs N] MANIFEST OUTDIR\n"
    "  --art DIR  the SVG sources (default: the art folder beside MANIFEST)\n"
    "  --jobs N   pictures drawn at once (default: one per hardware thread)\n";

// stoi throws on text without a number and on one too large for int, and both end up as no value,
// the same as a count outside 1 to 256.
std::optional<unsigned> parseJobs(const std::string& text) {
    try {
        std::size_t used = 0;
        const int jobs = std::stoi(text, &used);
        // stoi stops at the first character it cannot use, so comparing the used length refuses
        // "4x", which would otherwise count as 4.
        if (used == text.size() && jobs >= 1 && jobs <= 256) {
            return static_cast<unsigned>(jobs);
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<std::filesystem::file_time_type> generatorBuildTime() {
    std::error_code ec;
    // On Linux this link leads to the running executable, so the time is that of the program
    // itself. Failure goes into the error code, not an exception, and leaves the time unset.
    const auto time = std::filesystem::last_write_time("/proc/self/exe", ec);
    if (ec) {
        return std::nullopt;
    }
    return time;
}

}  // namespace

int main(int argc, char** argv) {
    assetgen::GenerationOptions options;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--force") {
            options.force = true;
        } else if ((argument == "--art" || argument == "--jobs") && i + 1 < argc) {
            // The next argument is consumed whatever it looks like, so "--art --force" names a
            // folder called "--force".
            const std::string value = argv[++i];
            if (argument == "--art") {
                options.artDir = value;
            } else if (const auto jobs = parseJobs(value)) {
                options.threads = *jobs;
            } else {
                std::cerr << "embervale-assetgen: --jobs wants a number from 1 to 256, not '"
                          << value << "'\n";
                return 2;
            }
        } else if (argument == "--art" || argument == "--jobs") {
            std::cerr << "embervale-assetgen: " << argument << " needs a value\n" << kUsage;
            return 2;
        } else if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            // An unknown option lands here as well. Next to the two real paths it makes three, so
            // the count check below answers with the usage text.
            paths.push_back(argument);
        }
    }
    if (paths.size() != 2) {
        std::cerr << kUsage;
        return 2;
    }
    options.generatorTime = generatorBuildTime();
    assetgen::AssetGenerator generator(options);
    const assetgen::GenerationReport report = generator.run(paths[0], paths[1]);
    if (!report.ok()) {
        // Exit status 1 means generation failed, while 2 is kept for a bad command line.
        std::cerr << report.error << "\n";
        return 1;
    }
    std::cout << "embervale-assetgen: " << report.written << " written, " << report.upToDate
              << " up to date in " << paths[1] << "\n";
    return 0;
}
