// embervale-assetgen [--force] MANIFEST OUTDIR
// Writes the placeholder pictures and sounds named by MANIFEST under OUTDIR. Files newer than
// both the manifest and this program are left alone, which keeps rebuilds fast.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "asset_generator.h"

namespace {

constexpr const char* kUsage = "usage: embervale-assetgen [--force] MANIFEST OUTDIR\n";

std::optional<std::filesystem::file_time_type> generatorBuildTime() {
    std::error_code ec;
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
        } else if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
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
        std::cerr << report.error << "\n";
        return 1;
    }
    std::cout << "embervale-assetgen: " << report.written << " written, " << report.upToDate
              << " up to date in " << paths[1] << "\n";
    return 0;
}
