// Which save a start resumes when the journal and the plain files disagree, links in "temp/",
// and files too large to be saves.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameRecover.h"
#include "KroFileUtiles.h"
#include "SaveJournal.h"
#include "SaveSetStore.h"
#include "StagedSaveSet.h"
#include "common/game/game_test_env.h"

namespace {

namespace fs = std::filesystem;
using SaveSet = std::vector<std::pair<std::string, std::string>>;

const char* const kRecoverA =
    "{\n   \"CurrentVersionCode\" : 2,\n   \"baseWindTag\" : 1000004,\n   \"needReCover\" : "
    "true\n}\n";
const char* const kRecoverB =
    "{\n   \"CurrentVersionCode\" : 2,\n   \"baseWindTag\" : 1000005,\n   \"needReCover\" : "
    "true\n}\n";
const SaveSet kSetA = {{"gettedProps.txt", "A props A"},
                       {"window_start.txt", "A start A"},
                       {"pop_Clock.txt", "A clock A"},
                       {"recover.txt", kRecoverA}};
const SaveSet kSetB = {{"window_start.txt", "B start B"}, {"recover.txt", kRecoverB}};
// A save another writer makes after B (the versions before the journal's commit are its own
// to repair, so this one differs from both).
const SaveSet kSetC = {{"gettedProps.txt", "C props C"},
                       {"window_start.txt", "C start C"},
                       {"recover.txt", kRecoverA}};

class SaveAuthorityTest : public ::testing::Test {
  public:
    void SetUp() override {
        GameRecover::getRecover();
        fs::remove_all(env.writableDir() + "/temp");
        ASSERT_TRUE(GameRecover::settleInterruptedDump());
    }
    std::string temp(const std::string& name) const { return env.writableDir() + "/temp/" + name; }
    // The plain files of the save set as they are now.
    std::map<std::string, std::string> plainFiles() const {
        std::map<std::string, std::string> found;
        for (const std::string& name : SaveSetStore::saveSetNames()) {
            if (env.writableFileExists("temp/" + name))
                found[name] = env.readWritableFile("temp/" + name);
        }
        return found;
    }
    // A file outside the data folder, and a link to it at `name` in "temp/".
    std::string linkOutside(const std::string& name) {
        const std::string outside = outsideDir + "/" + name;
        fs::create_directories(outsideDir);
        env.writeWritableFile("../" + fs::path(outsideDir).filename().string() + "/" + name,
                              "outside");
        std::error_code ignored;
        fs::remove(temp(name), ignored);
        fs::create_directories(env.writableDir() + "/temp");
        fs::create_symlink(outside, temp(name));
        return outside;
    }

    testing_env::GameTestEnv env{testing_env::GameTestEnv::optionsFor("presentation")};
    std::string outsideDir = env.writableDir() + "/../outside-of-the-data-folder";
};

// What a power cut can do to the journal's own commit is repaired: the file gets the
// journal's version.
struct PowerCut {
    const char* name;
    std::function<void(SaveAuthorityTest&)> apply;
};
void PrintTo(const PowerCut& cut, std::ostream* os) {
    *os << cut.name;
}

class PowerCutTest : public SaveAuthorityTest, public ::testing::WithParamInterface<PowerCut> {};

TEST_P(PowerCutTest, IsRepairedFromTheJournal) {
    ASSERT_TRUE(GameRecover::commitSaveSet(kSetA));
    ASSERT_TRUE(GameRecover::commitSaveSet(kSetB));
    const auto committed = plainFiles();
    GetParam().apply(*this);
    ASSERT_TRUE(GameRecover::settleInterruptedDump());
    EXPECT_EQ(plainFiles(), committed);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, PowerCutTest,
    ::testing::Values(
        PowerCut{"recover_empty",
                 [](SaveAuthorityTest& t) { t.env.writeWritableFile("temp/recover.txt", ""); }},
        PowerCut{
            "window_cut_short",
            [](SaveAuthorityTest& t) { t.env.writeWritableFile("temp/window_start.txt", "B st"); }},
        PowerCut{"window_still_before",
                 [](SaveAuthorityTest& t) {
                     t.env.writeWritableFile("temp/window_start.txt", "A start A");
                 }},
        // A valid journal applies as the whole set: files of the set it removed go again.
        PowerCut{"removed_files_still_there",
                 [](SaveAuthorityTest& t) {
                     t.env.writeWritableFile("temp/pop_Clock.txt", "A clock A");
                     t.env.writeWritableFile("temp/gettedProps.txt", "A props A");
                 }}),
    [](const ::testing::TestParamInfo<PowerCut>& info) { return std::string(info.param.name); });

// A newer save by anyone else wins: the start leaves every file as that writer left it.
class ForeignWriteTest : public SaveAuthorityTest,
                         public ::testing::WithParamInterface<PowerCut> {};

TEST_P(ForeignWriteTest, IsNeverOverridden) {
    // Saves as the game makes them: the saving thread syncs the plain copies between saves
    // (right after a save, before that, a power cut may still undo the copies' renames, and a
    // file missing then is the power cut's doing).
    ASSERT_TRUE(GameRecover::commitSaveSet(kSetA));
    ASSERT_TRUE(GameRecover::syncSavedFiles());
    ASSERT_TRUE(GameRecover::commitSaveSet(kSetB));
    ASSERT_TRUE(GameRecover::syncSavedFiles());
    GetParam().apply(*this);
    // An earlier build's pending commit is finished first; what it leaves is the newer save.
    ASSERT_TRUE(StagedSaveSet::settle());
    const auto foreign = plainFiles();
    ASSERT_TRUE(GameRecover::settleInterruptedDump());
    EXPECT_EQ(plainFiles(), foreign);
    for (const std::string& journal : SaveSetStore::journalNames())
        EXPECT_FALSE(env.writableFileExists(journal));
    EXPECT_TRUE(env.log().contains("the journal is dropped"));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ForeignWriteTest,
    ::testing::Values(
        PowerCut{"tool_deleted_recover",
                 [](SaveAuthorityTest& t) { fs::remove(t.temp("recover.txt")); }},
        PowerCut{"tool_turned_the_save_off",
                 [](SaveAuthorityTest& t) {
                     t.env.writeWritableFile("temp/recover.txt",
                                             R"({"CurrentVersionCode":2,"needReCover":false})");
                 }},
        PowerCut{"tool_edited_a_window",
                 [](SaveAuthorityTest& t) {
                     t.env.writeWritableFile("temp/window_start.txt", "edited by a tool");
                 }},
        PowerCut{"tool_added_a_window",
                 [](SaveAuthorityTest& t) {
                     t.env.writeWritableFile("temp/pop_Guizi.txt", "added by a tool");
                 }},
        PowerCut{"earlier_build_committed",
                 [](SaveAuthorityTest&) { ASSERT_TRUE(StagedSaveSet::commit(kSetC)); }},
        PowerCut{"earlier_build_left_a_pending_commit",
                 [](SaveAuthorityTest& t) {
                     for (const auto& [name, bytes] : kSetC)
                         t.env.writeWritableFile("temp/.staging/" + name, bytes);
                     t.env.writeWritableFile(
                         "temp/.commit", R"(["gettedProps.txt","window_start.txt","recover.txt"])");
                 }}),
    [](const ::testing::TestParamInfo<PowerCut>& info) { return std::string(info.param.name); });

// Saves back to back with no sync between: the journal stays bounded (a copy written too often
// since its last sync waits for it), and every file still reaches its place, by the sync or by
// the next start.
TEST_F(SaveAuthorityTest, SavesBackToBackStayBoundedAndEveryCopyArrives) {
    SaveSet changed = kSetA;
    for (int save = 0; save < 6; ++save) {
        for (auto& entry : changed)
            entry.second += ' ';
        ASSERT_TRUE(GameRecover::commitSaveSet(changed));
        for (const std::string& journal : SaveSetStore::journalNames()) {
            const auto changes = SaveJournal::decodeChanges(env.readWritableFile(journal));
            for (const auto& change : changes.value_or(SaveJournal::Changes{}))
                EXPECT_LE(change.before.size(), SaveSetStore::kMaxEarlier + 2) << change.name;
        }
        bool ok = false;
        EXPECT_EQ(GameRecover::getRecover()->getGameWindFileData("window_start.txt", ok),
                  changed[1].second);
    }
    const std::map<std::string, std::string> expected(changed.begin(), changed.end());
    fs::copy(env.writableDir() + "/temp", env.writableDir() + "/kept", fs::copy_options::recursive);
    ASSERT_TRUE(GameRecover::syncSavedFiles());
    EXPECT_EQ(plainFiles(), expected);
    // The same state, started anew instead of synced.
    fs::remove_all(env.writableDir() + "/temp");
    fs::rename(env.writableDir() + "/kept", env.writableDir() + "/temp");
    ASSERT_TRUE(GameRecover::settleInterruptedDump());
    EXPECT_EQ(plainFiles(), expected);
}

// A second game on the same folder (as the resume check of the monkey runs one) saves between
// two saves of the first: neither save reads as foreign to the other, and the last one stands.
TEST_F(SaveAuthorityTest, TwoGamesOnOneFolderTakeTurns) {
    // Every save ends each file in its own number, so no version is a part of another.
    SaveSet changed = kSetA;
    int number = 0;
    auto change = [&] {
        ++number;
        changed = kSetA;
        for (auto& entry : changed)
            entry.second += " " + std::to_string(number);
        return changed;
    };
    for (int save = 0; save < 4; ++save)
        ASSERT_TRUE(GameRecover::commitSaveSet(change()));
    SaveSetStore other;
    ASSERT_TRUE(other.settle());
    ASSERT_TRUE(other.commit(change()).complete());
    ASSERT_TRUE(GameRecover::commitSaveSet(change()));
    SaveSetStore next;
    ASSERT_TRUE(next.settle());
    ASSERT_TRUE(next.committed());
    using Set = std::map<std::string, std::string>;
    EXPECT_EQ(Set(next.committed()->begin(), next.committed()->end()),
              Set(changed.begin(), changed.end()));
    EXPECT_FALSE(env.log().contains("the journal is dropped"));
}

// Many turns of two games on one folder, as a long monkey run with its resume checks plays:
// every journal either game writes stays one a start can read, and the last save stands.
TEST_F(SaveAuthorityTest, ManyTurnsOfTwoGamesKeepEveryJournalReadable) {
    SaveSet changed;
    int number = 0;
    auto change = [&] {
        ++number;
        changed = kSetA;
        for (auto& entry : changed)
            entry.second += " " + std::to_string(number);
        return changed;
    };
    using Set = std::map<std::string, std::string>;
    for (int turn = 0; turn < 2 * static_cast<int>(SaveJournal::kMaxBeforeVersions); ++turn) {
        ASSERT_TRUE(GameRecover::commitSaveSet(change()));
        SaveSetStore other;
        ASSERT_TRUE(other.settle()) << "turn " << turn;
        ASSERT_TRUE(other.committed()) << "turn " << turn;
        EXPECT_EQ(Set(other.committed()->begin(), other.committed()->end()),
                  Set(changed.begin(), changed.end()))
            << "turn " << turn;
        ASSERT_TRUE(other.commit(change()).complete());
    }
    SaveSetStore next;
    ASSERT_TRUE(next.settle());
    ASSERT_TRUE(next.committed());
    EXPECT_EQ(Set(next.committed()->begin(), next.committed()->end()),
              Set(changed.begin(), changed.end()));
    EXPECT_FALSE(env.log().contains("is not whole"));
}

// A save never writes through a link in "temp/": the link is replaced by the save's own file.
TEST_F(SaveAuthorityTest, SavesAndTheStartReplaceLinksAndLeaveTheirTargetsAlone) {
    for (const std::string name : {"recover.txt", "window_start.txt", "gettedProps.txt"}) {
        SCOPED_TRACE(name);
        // The first save of a data folder.
        for (const std::string& journal : SaveSetStore::journalNames())
            fs::remove(env.writableDir() + "/" + journal);
        const std::string outside = linkOutside(name);
        ASSERT_TRUE(GameRecover::settleInterruptedDump());
        EXPECT_TRUE(GameRecover::commitSaveSet(kSetA));
        EXPECT_EQ(env.readWritableFile("../outside-of-the-data-folder/" + name), "outside");
        EXPECT_FALSE(fs::is_symlink(temp(name)));
        // The start-up apply of a commit cut short, with a link left at the file's place.
        ASSERT_TRUE(GameRecover::commitSaveSet(kSetB));
        linkOutside(name);
        ASSERT_TRUE(GameRecover::settleInterruptedDump());
        EXPECT_EQ(env.readWritableFile("../outside-of-the-data-folder/" + name), "outside");
        EXPECT_FALSE(fs::is_symlink(temp(name)) && name == "window_start.txt");
        // Reading never follows one either.
        linkOutside(name);
        EXPECT_FALSE(KroFileUtiles::getKroFileUtiles()->readDocText("temp/" + name));
    }
}

// Files far beyond any save (sparse, so they take no disk) are refused unread: the start goes
// on as with a damaged save, and nothing near their size is ever allocated.
TEST_F(SaveAuthorityTest, HugeFilesAreRefusedBeforeAnythingIsRead) {
    constexpr off_t kHuge = off_t{6} << 30;  // 6 GiB
    for (const char* name : {"temp/.journal", "temp/recover.txt", "temp/window_start.txt",
                             "temp/gettedProps.txt", "infor/infor.txt"}) {
        const std::string path = env.writeWritableFile(name, "");
        ASSERT_FALSE(path.empty());
        ASSERT_EQ(::truncate(path.c_str(), kHuge), 0) << name;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        // With 1 GiB of address space any read of a whole file would fail at once.
        const rlimit cap{rlim_t{1} << 30, rlim_t{1} << 30};
        ::setrlimit(RLIMIT_AS, &cap);
#endif
        bool ok = GameRecover::settleInterruptedDump();
        GameRecover* recover = GameRecover::getRecover();
        recover->initRecoverData();
        ok = ok && !recover->needRecover();
        bool read = true;
        recover->getGameWindFileData("window_start.txt", read);
        ok = ok && !read;
        recover->getPropsFileData(read);
        ok = ok && !read;
        unsigned long size = 1;
        ok = ok && !KroFileUtiles::getKroFileUtiles()->readDocFile("infor/infor.txt", &size) &&
             size == 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the start died with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The refusal is logged (here, in the parent, with the limit in place as well).
    unsigned long size = 0;
    EXPECT_FALSE(KroFileUtiles::getKroFileUtiles()->readDocFile("temp/recover.txt", &size));
    EXPECT_TRUE(env.log().contains("more than the 4194304 a file of the game may hold, not read"));
}

}  // namespace
