#include "host/explorer/Explorer.h"

#include <filesystem>
#include <thread>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/texture_cache.h"
#include "host/explorer/Coordinator.h"
#include "host/explorer/ExplorationReport.h"
#include "host/explorer/WorkDirectory.h"

#ifndef EMBERVALE_DEFAULT_RESOURCES
#define EMBERVALE_DEFAULT_RESOURCES "Resources"
#endif

namespace host::explorer {

namespace fs = std::filesystem;

namespace {

// The content's own list of dead content that may stay, each with its reason.
constexpr const char* kAllowListName = "explorer-allow.txt";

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
    // Nor does anything look at their frames: they are updated, not drawn.
    engine::Director::getInstance()->setDrawing(false);
    WorkDirectory::removeAbandoned();
    const WorkDirectory work(WorkDirectory::choose(outDir));
    Coordinator coordinator(game, runGame, work.path(), jobs, err);
    if (!coordinator.explore())
        return Host::kExitFailure;
    return ExplorationReport(coordinator, std::move(allowed)).write(outDir, out, err);
}

}  // namespace host::explorer
