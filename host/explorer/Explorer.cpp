/*
 * Runs the two explorer modes: a full exploration that ends in a report, and a single launch on a
 * saved game that ends in a hint. Both check their options first, so unusable ones stop the run
 * before a game is started. Neither knows how the game is put together: they pass options to the
 * GameRunner they are given. The exploration sets the process-wide director switches before it
 * builds the Coordinator, then hands the finished Coordinator to ExplorationReport.
 */
#include "host/explorer/Explorer.h"

#include <filesystem>
#include <thread>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/texture_cache.h"
#include "host/explorer/Coordinator.h"
#include "host/explorer/ExplorationReport.h"
#include "host/explorer/GameDriver.h"
#include "host/explorer/WorkDirectory.h"
#include "host/game/HintTable.h"
#include "host/script/ScriptText.h"

#ifndef EMBERVALE_DEFAULT_RESOURCES
// A build that defines this itself wins; the fallback is relative to the working directory.
#define EMBERVALE_DEFAULT_RESOURCES "Resources"
#endif

namespace host::explorer {

namespace fs = std::filesystem;

namespace {

// The content's own list of dead content that may stay, each with its reason.
constexpr const char* kAllowListName = "explorer-allow.txt";

}  // namespace

// Starts from fresh HostOptions instead of a copy, so the caller's outDir and jobs do not reach
// the game.
HostOptions gameProcessOptions(const HostOptions& options, const std::string& dataDir) {
    HostOptions game;
    game.headless = true;
    game.renderer = "null";
    game.windowSize = options.windowSize;
    game.resourcesDir = options.resourcesDir;
    game.dataDir = dataDir;
    game.noAutosave = true;  // --hint reads the player's save: its launch must not write it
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
    // Read before the exploration, so a line without a reason ends the run here and not after the
    // whole search.
    auto allowed =
        ExplorationReport::readAllowList((fs::path(resources) / kAllowListName).string(), error);
    if (!error.empty()) {
        err << "embervale: " << error << "\n";
        return Host::kExitUsage;
    }
    const std::string outDir = options.outDir.empty() ? "explorer-report" : options.outDir;
    // A directory that already exists is no error, so a second run can write to the same place.
    fs::create_directories(outDir, ec);
    if (ec) {
        err << "embervale: cannot create '" << outDir << "': " << ec.message() << "\n";
        return Host::kExitUsage;
    }
    // Zero or less means one job per hardware thread. hardware_concurrency may return 0 when it
    // cannot tell, and the max turns that into one job.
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
    // Comes before this run chooses its own directory. The directory is declared before the
    // coordinator, so it is destroyed after it.
    WorkDirectory::removeAbandoned();
    const WorkDirectory work(WorkDirectory::choose(outDir));
    Coordinator coordinator(game, runGame, work.path(), jobs, err);
    if (!coordinator.explore())
        return Host::kExitFailure;
    // The report keeps a reference to the coordinator, which must stay alive until write returns.
    return ExplorationReport(coordinator, std::move(allowed)).write(outDir, out, err);
}

int printHint(const HostOptions& options, const GameRunner& runGame, std::ostream& out,
              std::ostream& err) {
    if (options.dataDir.empty()) {
        err << "embervale: --hint needs --data-dir DIR (the saved game to give a hint for)\n";
        return Host::kExitUsage;
    }
    HintTable table;
    const std::string path = HintTable::pathFor(options.resourcesDir);
    if (!table.load(path)) {
        err << "embervale: no hint table: " << table.problem()
            << " (embervale --explore writes one)\n";
        return Host::kExitFailure;
    }
    std::string hint;
    // The lambda fills hint by reference, so it is read only after runGame returns.
    HostOptions game = gameProcessOptions(options, options.dataDir);
    const int code = runGame(game, [&](HostLoop& loop, const ScriptCommandRegistry& commands) {
        engine::Log::setStderrEnabled(false);
        GameDriver driver(loop, commands);
        std::string failure;
        // The prelude has to play first, as the hint is looked up for what is on screen
        // afterwards.
        driver.perform(ScriptText::launchPreludeText(), failure);
        hint = table.hintForGameOnScreen();
        return 0;
    });
    // A failed launch passes its own exit code on, before the empty hint could be taken for an
    // answer.
    if (code != 0)
        return code;
    if (hint.empty()) {
        out << HintTable::kNoHint << "\n";
        return Host::kExitFailure;
    }
    out << hint << "\n";
    return Host::kExitOk;
}

}  // namespace host::explorer
