// The crash-safe save of a game in progress (every window, the inventory and the recover
// record switched in as one set) against writing the same bytes once with plain
// fopen / fwrite / fclose, without syncing anything. Side by side in one run: the journal
// save of today, the staged save of earlier builds, and the plain writes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "FileOperations.h"
#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameRecover.h"
#include "KroFileUtiles.h"
#include "NPC.h"
#include "PropsParser.h"
#include "StagedSaveSet.h"
#include "ToolItem.h"
#include "ToolLayer.h"
#include "bench_report.h"
#include "headless_game.h"

namespace {

constexpr int kGameWindTag = 1000003;
// Items picked up before the save, so the inventory text is not empty.
constexpr PropsType kCarriedItems[] = {Props_Mask, Props_RMB_5, Props_Screwdriver, Props_Key};

using FileSet = std::vector<std::pair<std::string, std::string>>;  // name, bytes

std::string readWhole(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return ok ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
              : std::string();
}

std::size_t totalBytes(const FileSet& files) {
    std::size_t bytes = 0;
    for (const auto& entry : files)
        bytes += entry.second.size();
    return bytes;
}

// One game on screen with every window of the real content loaded and a few items carried.
// Built once per process: the game's singletons live as long as the process.
class GameOnScreen {
  public:
    static GameOnScreen& instance() {
        static GameOnScreen game;
        return game;
    }

    // Empty when the game is ready to be saved; otherwise what went wrong.
    const std::string& problem() const { return problem_; }
    // What one save writes: the inventory text, every window text and the recover text.
    const FileSet& savedFiles() const { return savedFiles_; }
    const std::string& writableDir() const { return game_.writableDir(); }

  private:
    GameOnScreen() : game_(EMBERVALE_RESOURCES_DIR) {
        problem_ = setUp();
        if (problem_.empty())
            problem_ = collectSavedFiles();
    }

    std::string setUp() {
        if (!game_.ready())
            return "the headless engine could not be set up";
        GameLayerFactory* factory = GameLayerFactory::getFactory();
        const std::size_t loaded = factory->getLoadedGameWindTagVec().size();
        if (loaded != GameLayerFactory::getConfigFileNames().size())
            return "only " + std::to_string(loaded) + " windows loaded from " +
                   EMBERVALE_RESOURCES_DIR;
        GameWind* wind = factory->getGameWind(kGameWindTag);
        if (!wind)
            return "no window " + std::to_string(kGameWindTag) + " in the content";
        GameDirector* director = GameDirector::getDirector();
        director->swapWind(wind);
        game_.runFor(0.5);
        ToolLayer* bar = director->getToolLayer();
        if (!bar)
            return "the game scene has no inventory bar";
        // Each pick-up shows its close-up first; let it finish before the next one.
        for (PropsType type : kCarriedItems) {
            bar->addOne(ToolItem::createItem(type));
            game_.runFor(ToolLayer::kCloseUpSeconds + 0.5);
        }
        if (director->getCurrentBaseGameWindTag() != kGameWindTag)
            return "the game scene did not come on screen";
        return {};
    }

    // The bytes of one save, taken from a real save so both sides write the same contents.
    std::string collectSavedFiles() {
        if (!GameRecover::getRecover()->dumpRecoverFile())
            return "the first save failed";
        GameLayerFactory* factory = GameLayerFactory::getFactory();
        std::vector<std::string> names = {GameRecover::propsFileName()};
        for (int tag : factory->getLoadedGameWindTagVec())
            names.push_back(GameRecover::windFileName(factory->getGameWindConfigFileName(tag)));
        names.push_back(GameRecover::recoverFileName());
        for (const std::string& name : names) {
            bool ok = false;
            std::string bytes = readWhole(game_.writableDir() + "/" + name, ok);
            if (!ok)
                return "the save left no " + name;
            savedFiles_.emplace_back(std::filesystem::path(name).filename().string(),
                                     std::move(bytes));
        }
        const std::string& props = savedFiles_.front().second;
        if (props != GameDirector::getDirector()->getToolLayer()->getToolLayerInforJsonStr())
            return "the saved inventory differs from the inventory bar";
        return {};
    }

    HeadlessGame game_;
    std::string problem_;
    FileSet savedFiles_;
};

// Fails the benchmark (rather than timing nothing) when the game could not be set up.
bool gameReady(benchmark::State& state) {
    const GameOnScreen& game = GameOnScreen::instance();
    if (game.problem().empty())
        return true;
    state.SkipWithError(game.problem().c_str());
    return false;
}

// Counts the syncs of the game's file operations while installed.
class CountingSyncs : public FileOperations {
  public:
    CountingSyncs() { KroFileUtiles::setFileOperations(this); }
    ~CountingSyncs() override { KroFileUtiles::setFileOperations(nullptr); }
    bool writeFile(const std::string& path, std::string_view bytes, bool sync) override {
        syncs += sync;
        return system().writeFile(path, bytes, sync);
    }
    bool syncFile(const std::string& path) override {
        ++syncs;
        return system().syncFile(path);
    }
    bool rename(const std::string& from, const std::string& to) override {
        return system().rename(from, to);
    }
    bool remove(const std::string& path) override { return system().remove(path); }
    bool makeDirectories(const std::string& path) override {
        return system().makeDirectories(path);
    }
    bool syncDirectory(const std::string& path) override {
        ++syncs;
        return system().syncDirectory(path);
    }
    long syncs = 0;
};

void reportSyncs(benchmark::State& state, const CountingSyncs& counting) {
    state.counters["fsyncs"] =
        benchmark::Counter(static_cast<double>(counting.syncs), benchmark::Counter::kAvgIterations);
}

// The same set with every file's bytes changed (a space at the end; still the same JSON), so
// each commit must write every file.
FileSet withEveryFileChanged(FileSet files) {
    for (auto& entry : files)
        entry.second += ' ';
    return files;
}

// A hotspot with more than one state, to change between dumps.
NPC* someChangeableHotspot() {
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    for (int tag : factory->getLoadedGameWindTagVec()) {
        GameWind* wind = factory->getGameWind(tag);
        for (NPC* npc : wind ? wind->getNPCs() : std::vector<NPC*>()) {
            if (npc->getMyStateVec().size() > 1)
                return npc;
        }
    }
    return nullptr;
}

// The game's dump as it runs when the player leaves: one hotspot changed since the last one.
void BM_CrashSafeDump(benchmark::State& state) {
    if (!gameReady(state))
        return;
    GameRecover* recover = GameRecover::getRecover();
    NPC* hotspot = someChangeableHotspot();
    CountingSyncs counting;
    for (auto _ : state) {
        if (hotspot)
            hotspot->nextState(true);
        if (!recover->dumpRecoverFile()) {
            state.SkipWithError("dumpRecoverFile failed");
            break;
        }
    }
    reportSyncs(state, counting);
    state.SetBytesProcessed(state.iterations() * totalBytes(GameOnScreen::instance().savedFiles()));
}
BENCHMARK(BM_CrashSafeDump)->Unit(benchmark::kMillisecond)->UseRealTime();

// Commits the whole set with every file changed at each iteration, through `commit`.
template <class Commit>
void commitEveryFile(benchmark::State& state, Commit commit) {
    if (!gameReady(state))
        return;
    const FileSet sets[2] = {GameOnScreen::instance().savedFiles(),
                             withEveryFileChanged(GameOnScreen::instance().savedFiles())};
    CountingSyncs counting;
    int turn = 0;
    for (auto _ : state) {
        if (!commit(sets[turn])) {
            state.SkipWithError("the commit failed");
            break;
        }
        turn = 1 - turn;
    }
    reportSyncs(state, counting);
    state.SetBytesProcessed(state.iterations() * totalBytes(sets[0]));
}

// The journal save writing every file: the same bytes as the plain write, plus the journal.
void BM_JournalSaveEveryFileChanged(benchmark::State& state) {
    commitEveryFile(state, [](const FileSet& set) { return GameRecover::commitSaveSet(set); });
}
BENCHMARK(BM_JournalSaveEveryFileChanged)->Unit(benchmark::kMillisecond)->UseRealTime();

// The staged save of earlier builds (two syncs a file and staging renames), for comparison.
void BM_StagedSaveEveryFileChanged(benchmark::State& state) {
    commitEveryFile(state, [](const FileSet& set) { return StagedSaveSet::commit(set); });
}
BENCHMARK(BM_StagedSaveEveryFileChanged)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writes every file of the set into `dir`, optionally pushing each to the disk before closing.
bool writePlainly(const std::string& dir, const FileSet& files, bool sync) {
    for (const auto& [name, bytes] : files) {
        std::FILE* file = std::fopen((dir + name).c_str(), "wb");
        if (!file)
            return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        const bool synced = !sync || (std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0);
        if (std::fclose(file) != 0 || !written || !synced)
            return false;
    }
    return true;
}

void plainWrites(benchmark::State& state, bool sync) {
    if (!gameReady(state))
        return;
    const GameOnScreen& game = GameOnScreen::instance();
    const std::string dir = game.writableDir() + (sync ? "/synced/" : "/plain/");
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    for (auto _ : state) {
        if (!writePlainly(dir, game.savedFiles(), sync)) {
            state.SkipWithError("a plain write failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * totalBytes(game.savedFiles()));
}

void BM_PlainWrite(benchmark::State& state) {
    plainWrites(state, false);
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain write with an fsync per file: shows how much of the difference is the syncing.
void BM_PlainWriteSynced(benchmark::State& state) {
    plainWrites(state, true);
}
BENCHMARK(BM_PlainWriteSynced)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes written once, unsynced, by the writer the save uses (overwriting in place
// instead of cutting each file to nothing first): the save's own cost without its journal.
void BM_PlainWriteInPlace(benchmark::State& state) {
    if (!gameReady(state))
        return;
    const GameOnScreen& game = GameOnScreen::instance();
    const std::string dir = game.writableDir() + "/in_place/";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    for (auto _ : state) {
        for (const auto& [name, bytes] : game.savedFiles()) {
            if (!FileOperations::system().writeFile(dir + name, bytes, false)) {
                state.SkipWithError("a write in place failed");
                return;
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * totalBytes(game.savedFiles()));
}
BENCHMARK(BM_PlainWriteInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

void printSummary(const bench::RatioReporter& reporter) {
    const GameOnScreen& game = GameOnScreen::instance();
    if (!game.problem().empty()) {
        std::printf("dump: not measured (%s)\n", game.problem().c_str());
        return;
    }
    std::printf("save set: %zu files, %zu bytes, writable dir %s (%s)\n", game.savedFiles().size(),
                totalBytes(game.savedFiles()), game.writableDir().c_str(),
                HeadlessGame::filesystemName(game.writableDir()).c_str());
    const double plain = reporter.millisPerIteration("BM_PlainWrite");
    const double inPlace = reporter.millisPerIteration("BM_PlainWriteInPlace");
    const struct {
        const char* benchmark;
        const char* what;
    } rows[] = {{"BM_JournalSaveEveryFileChanged", "journal save, every file changed"},
                {"BM_CrashSafeDump", "game dump, one hotspot changed"},
                {"BM_StagedSaveEveryFileChanged", "staged save of earlier builds"}};
    for (const auto& row : rows) {
        const double millis = reporter.millisPerIteration(row.benchmark);
        if (millis <= 0.0 || plain <= 0.0)
            continue;
        std::printf("dump: %s %.3f ms vs %.3f ms plain, ratio %.2f, %.1f fsyncs a save\n", row.what,
                    millis, plain, millis / plain, reporter.counter(row.benchmark, "fsyncs"));
        if (inPlace > 0.0)
            std::printf("dump: %s %.3f ms vs %.3f ms plain in place, ratio %.2f\n", row.what,
                        millis, inPlace, millis / inPlace);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"BM_JournalSaveEveryFileChanged", "BM_PlainWrite"},
                                 {"BM_CrashSafeDump", "BM_PlainWrite"},
                                 {"BM_StagedSaveEveryFileChanged", "BM_PlainWrite"},
                                 {"BM_JournalSaveEveryFileChanged", "BM_PlainWriteInPlace"}},
                                printSummary);
}
