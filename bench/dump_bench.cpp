// The crash-safe save of a game in progress (every window, the inventory and the recover
// record switched in as one set), in two shapes: one window changed since the last save (as
// autosave sees it) and every file changed. Each is measured in the same run against three
// baselines built from the very bytes it wrote:
// - the same plain bytes written in place, unsynced (what a save without any safety costs);
// - its own system calls: the journal's bytes written and fsynced, renamed, the folder
//   fsynced, and the plain copies written as the save writes them (the floor of the design);
// - two bare fsyncs (one byte rewritten and fsynced, and a folder fsync): the least any
//   durable commit can cost.
// The staged save of earlier builds and fopen("wb") writes are shown for information only.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// One file operation of a save, to be replayed by the baseline of its own system calls.
struct Operation {
    enum class Kind { Write, SyncFile, Rename, Remove, MakeDirectories, SyncDirectory } kind;
    std::string path, target, bytes;
    bool sync = false;
};

// Counts the syncs of the game's file operations while installed, and keeps what the last
// save did (every operation, the journal's size, the plain copies' bytes).
class CountingSyncs : public FileOperations {
  public:
    CountingSyncs() { KroFileUtiles::setFileOperations(this); }
    ~CountingSyncs() override { KroFileUtiles::setFileOperations(nullptr); }
    bool writeFile(const std::string& path, std::string_view bytes, bool sync) override {
        syncs += sync;
        const std::string name = std::filesystem::path(path).filename().string();
        if (name.rfind(".journal", 0) == 0)
            journalBytes = bytes.size();
        else
            plainCopies[name] = std::string(bytes);
        operations.push_back({Operation::Kind::Write, path, "", std::string(bytes), sync});
        return system().writeFile(path, bytes, sync);
    }
    bool syncFile(const std::string& path) override {
        ++syncs;
        operations.push_back({Operation::Kind::SyncFile, path, "", "", false});
        return system().syncFile(path);
    }
    bool rename(const std::string& from, const std::string& to) override {
        operations.push_back({Operation::Kind::Rename, from, to, "", false});
        return system().rename(from, to);
    }
    bool remove(const std::string& path) override {
        operations.push_back({Operation::Kind::Remove, path, "", "", false});
        return system().remove(path);
    }
    bool makeDirectories(const std::string& path) override {
        operations.push_back({Operation::Kind::MakeDirectories, path, "", "", false});
        return system().makeDirectories(path);
    }
    bool syncDirectory(const std::string& path) override {
        ++syncs;
        operations.push_back({Operation::Kind::SyncDirectory, path, "", "", false});
        return system().syncDirectory(path);
    }
    void forgetSave() {
        journalBytes = 0;
        plainCopies.clear();
        operations.clear();
    }
    long syncs = 0;
    std::size_t journalBytes = 0;
    std::map<std::string, std::string> plainCopies;  // name -> bytes
    std::vector<Operation> operations;
};

// What one save wrote, taken from the save itself: the baselines write exactly this.
struct SaveShape {
    std::size_t journalBytes = 0;
    FileSet plainCopies;
    std::vector<Operation> operations;
};

SaveShape shapeOf(const CountingSyncs& counting) {
    SaveShape saved;
    saved.journalBytes = counting.journalBytes;
    saved.operations = counting.operations;
    for (const auto& [name, bytes] : counting.plainCopies)
        saved.plainCopies.emplace_back(name, bytes);
    return saved;
}

// The same set with every file's bytes changed (a space at the end; still the same JSON), so
// each commit must write every file.
FileSet withEveryFileChanged(FileSet files) {
    for (auto& entry : files)
        entry.second += ' ';
    return files;
}

// A hotspot with more than one state, to change between saves.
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

std::string baselineDir(const char* what) {
    const std::string dir = GameOnScreen::instance().writableDir() + "/baseline-" + what + "/";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    return dir;
}

// The plain copies written in place, unsynced.
bool writeInPlace(const std::string& dir, const FileSet& copies) {
    for (const auto& [name, bytes] : copies) {
        if (!FileOperations::system().writeFile(dir + name, bytes, false))
            return false;
    }
    return true;
}

// The save's own system calls with its bytes, replayed in `dir` (the same names, the same
// order): everything the save does but deciding what to write.
bool ownSystemCalls(const std::string& dir, const std::string& saveDir, const SaveShape& saved) {
    FileOperations& system = FileOperations::system();
    auto moved = [&](const std::string& path) {
        return path.rfind(saveDir, 0) == 0 ? dir + path.substr(saveDir.size()) : path;
    };
    for (const Operation& operation : saved.operations) {
        const std::string path = moved(operation.path);
        bool done = true;
        switch (operation.kind) {
            case Operation::Kind::Write:
                done = system.writeFile(path, operation.bytes, operation.sync);
                break;
            case Operation::Kind::SyncFile:
                done = system.syncFile(path);
                break;
            case Operation::Kind::Rename:
                done = system.rename(path, moved(operation.target));
                break;
            case Operation::Kind::Remove:
                system.remove(path);
                break;
            case Operation::Kind::MakeDirectories:
                done = system.makeDirectories(path);
                break;
            case Operation::Kind::SyncDirectory:
                done = system.syncDirectory(path);
                break;
        }
        if (!done)
            return false;
    }
    return true;
}

// One byte rewritten in place and fsynced, then the folder fsynced.
class BareFsyncs {
  public:
    BareFsyncs()
        : dir_(baselineDir("bare")),
          fd_(::open((dir_ + "one-byte").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {}
    BareFsyncs(const BareFsyncs&) = delete;
    BareFsyncs& operator=(const BareFsyncs&) = delete;
    ~BareFsyncs() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool operator()() const {
        const char byte = 'x';
        return fd_ >= 0 && ::pwrite(fd_, &byte, 1, 0) == 1 && ::fsync(fd_) == 0 &&
               FileOperations::system().syncDirectory(dir_);
    }

  private:
    std::string dir_;
    int fd_;
};

// Seconds `work` took, or a negative number when it failed.
template <class Work>
double timed(Work work) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return ok ? took.count() : -1.0;
}

// The save and its baselines, taken in turns within every round so that a machine whose load
// changes disturbs them alike. The round's time is the save's; each part is a counter (ms).
enum class Shape { OneWindow, EveryFileBackToBack, EveryFileSyncedBetween };

void sideBySide(benchmark::State& state, Shape shape) {
    if (!gameReady(state))
        return;
    GameRecover* recover = GameRecover::getRecover();
    NPC* hotspot = someChangeableHotspot();
    if (shape == Shape::OneWindow && !hotspot) {
        state.SkipWithError("no hotspot with two states");
        return;
    }
    const FileSet sets[2] = {GameOnScreen::instance().savedFiles(),
                             withEveryFileChanged(GameOnScreen::instance().savedFiles())};
    const bool syncBetween = shape != Shape::EveryFileBackToBack;
    const std::string inPlaceDir = baselineDir("in-place"), ownDir = baselineDir("own-calls");
    const std::string saveDir = GameOnScreen::instance().writableDir() + "/temp/";
    const BareFsyncs bare;
    GameRecover::syncSavedFiles();
    CountingSyncs counting;
    std::map<std::string, double> seconds;
    long saveSyncs = 0;
    int turn = 0;
    for (auto _ : state) {
        if (shape == Shape::OneWindow)
            hotspot->nextState(true);
        counting.forgetSave();
        const long syncsBefore = counting.syncs;
        const double save = timed([&] {
            return shape == Shape::OneWindow ? recover->dumpRecoverFile()
                                             : GameRecover::commitSaveSet(sets[turn]);
        });
        saveSyncs += counting.syncs - syncsBefore;
        turn = 1 - turn;
        const SaveShape saved = shapeOf(counting);
        // The saving thread syncs the copies when idle, off the save's path.
        const double sync = syncBetween ? timed([] { return GameRecover::syncSavedFiles(); }) : 0;
        const double own = timed([&] { return ownSystemCalls(ownDir, saveDir, saved); });
        const double fsyncs = timed([&] { return bare(); });
        const double inPlace = timed([&] { return writeInPlace(inPlaceDir, saved.plainCopies); });
        if (save < 0 || sync < 0 || own < 0 || fsyncs < 0 || inPlace < 0) {
            state.SkipWithError("a save or a baseline failed");
            return;
        }
        state.SetIterationTime(save);
        seconds["save_ms"] += save;
        seconds["sync_ms"] += sync;
        seconds["own_calls_ms"] += own;
        seconds["bare_fsyncs_ms"] += fsyncs;
        seconds["in_place_ms"] += inPlace;
        seconds["journal_bytes"] +=
            static_cast<double>(saved.journalBytes) / 1000.0;  // x1000 below
    }
    const double rounds = static_cast<double>(state.iterations());
    for (const auto& [name, total] : seconds)
        state.counters[name] = total * 1000.0 / rounds;
    state.counters["fsyncs"] = static_cast<double>(saveSyncs) / rounds;
}

void BM_SaveOneWindowChanged(benchmark::State& state) {
    sideBySide(state, Shape::OneWindow);
}
BENCHMARK(BM_SaveOneWindowChanged)->Unit(benchmark::kMillisecond)->UseManualTime();

// Every file changed, its copies synced between saves as the saving thread does.
void BM_SaveEveryFileChanged(benchmark::State& state) {
    sideBySide(state, Shape::EveryFileSyncedBetween);
}
BENCHMARK(BM_SaveEveryFileChanged)->Unit(benchmark::kMillisecond)->UseManualTime();

// Every file changed, saves back to back (nothing synced between: the journal carries the
// versions not yet synced as well).
void BM_SaveEveryFileChangedBackToBack(benchmark::State& state) {
    sideBySide(state, Shape::EveryFileBackToBack);
}
BENCHMARK(BM_SaveEveryFileChangedBackToBack)->Unit(benchmark::kMillisecond)->UseManualTime();

// The staged save of earlier builds (two syncs a file and staging renames), for information.
void BM_StagedSaveEveryFileChanged(benchmark::State& state) {
    if (!gameReady(state))
        return;
    const FileSet sets[2] = {GameOnScreen::instance().savedFiles(),
                             withEveryFileChanged(GameOnScreen::instance().savedFiles())};
    int turn = 0;
    for (auto _ : state) {
        if (!StagedSaveSet::commit(sets[turn])) {
            state.SkipWithError("the commit failed");
            break;
        }
        turn = 1 - turn;
    }
}
BENCHMARK(BM_StagedSaveEveryFileChanged)->Unit(benchmark::kMillisecond)->UseRealTime();

// fopen("wb") of every file of the set, unsynced: ext4 pushes a file cut to nothing to the
// disk at close, so this is no honest baseline; shown for information only.
void BM_FopenWbEveryFile(benchmark::State& state) {
    if (!gameReady(state))
        return;
    const GameOnScreen& game = GameOnScreen::instance();
    const std::string dir = baselineDir("fopen-wb");
    for (auto _ : state) {
        for (const auto& [name, bytes] : game.savedFiles()) {
            std::FILE* file = std::fopen((dir + name).c_str(), "wb");
            const bool written =
                file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            if (!file || std::fclose(file) != 0 || !written) {
                state.SkipWithError("a plain write failed");
                return;
            }
        }
    }
}
BENCHMARK(BM_FopenWbEveryFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void printSummary(const bench::RatioReporter& reporter) {
    const GameOnScreen& game = GameOnScreen::instance();
    if (!game.problem().empty()) {
        std::printf("save: not measured (%s)\n", game.problem().c_str());
        return;
    }
    std::printf("save set: %zu files, %zu bytes, writable dir %s (%s)\n", game.savedFiles().size(),
                totalBytes(game.savedFiles()), game.writableDir().c_str(),
                HeadlessGame::filesystemName(game.writableDir()).c_str());
    const struct {
        const char* benchmark;
        const char* what;
    } rows[] = {{"BM_SaveOneWindowChanged", "one window changed"},
                {"BM_SaveEveryFileChanged", "every file changed"},
                {"BM_SaveEveryFileChangedBackToBack", "every file changed, back to back"}};
    for (const auto& row : rows) {
        auto figure = [&](const char* name) { return reporter.counter(row.benchmark, name); };
        const double save = figure("save_ms"), bare = figure("bare_fsyncs_ms");
        const double own = figure("own_calls_ms"), inPlace = figure("in_place_ms");
        if (save <= 0.0 || bare <= 0.0 || own <= 0.0 || inPlace <= 0.0)
            continue;
        std::printf(
            "save: %s %.3f ms (then %.3f ms syncing its copies), journal %.0f bytes, %.1f fsyncs; "
            "vs two bare fsyncs %.3f ms ratio %.2f; vs its own system calls %.3f ms ratio %.2f; "
            "vs the same bytes in place %.3f ms ratio %.1f\n",
            row.what, save, figure("sync_ms"), figure("journal_bytes"), figure("fsyncs"), bare,
            save / bare, own, save / own, inPlace, save / inPlace);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The ratios are taken within each benchmark's own rounds (see printSummary).
    return bench::runWithRatios(argc, argv, {}, printSummary);
}
