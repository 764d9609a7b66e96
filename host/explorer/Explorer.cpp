#include "Explorer.h"

#include <filesystem>
#include <thread>

#include <unistd.h>

#include "Coordinator.h"
#include "ExplorationReport.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/texture_cache.h"

#ifndef EMBERVALE_DEFAULT_RESOURCES
#define EMBERVALE_DEFAULT_RESOURCES "Resources"
#endif

namespace host::explorer {

namespace fs = std::filesystem;

namespace {

// The content's own list of dead content that may stay, each with its reason.
constexpr const char* kAllowListName = "explorer-allow.txt";

// The saves of the explorer's processes are written and read once each; in memory (where the
// game's fsync costs nothing) they would not slow every state down by a disk flush per file.
std::string workDirectory(const std::string& outDir) {
    std::error_code ec;
    const fs::path memory("/dev/shm");
    if (fs::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0)
        return (memory / ("embervale-explore-" + std::to_string(::getpid()))).string();
    return workDirectory(outDir);
}

}  // namespace

HostOptions gameProcessOptions(const HostOptions& options, const std::string& dataDir) {
    HostOptions game;
    game.headless = true;
    game.renderer = "null";
    game.windowSize = options.windowSize;
    game.resourcesDir = options.resourcesDir;
    game.dataDir = dataDir;
    return game;
}

int runExplorer(const HostOptions& options, const GameRunner& runGame, std::ostream& out,
                std::ostream& err) {
    const std::string resources =
        options.resourcesDir.empty() ? EMBERVALE_DEFAULT_RESOURCES : options.resourcesDir;
    std::error_code ec;
    if (!fs::is_directory(resources, ec)) {
        err << "embervale: the resources directory '" << resources << "' does not exist\n";
        return Host::kExitUsage;
    }
    std::string error;
    auto allowed =
        ExplorationReport::readAllowList((fs::path(resources) / kAllowListName).string(), error);
    if (!error.empty()) {
        err << "embervale: " << error << "\n";
        return Host::kExitUsage;
    }
    const std::string outDir = options.outDir.empty() ? "explorer-report" : options.outDir;
    fs::create_directories(outDir, ec);
    if (ec) {
        err << "embervale: cannot create '" << outDir << "': " << ec.message() << "\n";
        return Host::kExitUsage;
    }
    const int jobs = options.jobs > 0
                         ? options.jobs
                         : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    HostOptions game = options;
    game.resourcesDir = fs::absolute(resources).string();
    // Every process of the explorer draws with the null renderer, which never reads a pixel;
    // without the pixels each of the thousands of forks copies a fraction of the memory.
    engine::Director::getInstance()->getTextureCache()->setSizesOnly(true);
    Coordinator coordinator(game, runGame, workDirectory(outDir), jobs, err);
    if (!coordinator.explore())
        return Host::kExitFailure;
    return ExplorationReport(coordinator, std::move(allowed)).write(outDir, out, err);
}

}  // namespace host::explorer
