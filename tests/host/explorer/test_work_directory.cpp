/*
 * Checks how a run's scratch folder is named, placed, cleaned up and compared. The folder's name
 * carries a process id, which is how a leftover folder is matched to a run that has ended. The
 * tests work on real folders, forked processes and pipes: helpers make an ended process or fill a
 * folder, then each test looks at what is left on disk. The signal test depends on a strict order,
 * since the coordinator has to report itself ready before it is signalled.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/scratch_path.h"
#include "host/core/Host.h"
#include "host/explorer/WorkDirectory.h"

using host::explorer::WorkDirectory;
namespace fs = std::filesystem;

namespace {

// Carries the id of the process that calls it, so a folder of this name belongs to a live run.
// After a fork the child would get a different name, which is why the signal test works out its
// path before forking.
std::string ownFolderName() {
    return WorkDirectory::kPrefix + std::to_string(::getpid());
}

// The pid of a process that has ended (and been reaped).
pid_t endedProcess() {
    const pid_t pid = ::fork();
    // _exit ends the child at once, without running the exit handlers or flushing the stdio
    // buffers it copied from the test process.
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    // Without the wait the child would stay a zombie, and its id would still count as an existing
    // process.
    return pid;
}

// True when `fd` reaches its end (every writer gone) within ten seconds.
bool endsSoon(int fd) {
    // Only POLLIN is asked for, but poll reports a hang-up regardless, so the last writer closing
    // wakes it as well.
    pollfd wait{fd, POLLIN, 0};
    char byte;
    // A read of 0 bytes means end of file. A timeout, or a byte that arrives, gives false.
    return ::poll(&wait, 1, 10000) == 1 && ::read(fd, &byte, 1) == 0;
}

// Puts a file two levels down, so that removing the folder has to be recursive. It also creates
// `folder` itself when that is missing.
void fillWithSaves(const fs::path& folder) {
    fs::create_directories(folder / "save-1" / "nested");
    std::ofstream(folder / "save-1" / "nested" / "game.json") << "{}";
    std::ofstream(folder / "resumed.key") << "key";
}

}  // namespace

TEST(ExplorerWorkDirectory, LivesInMemoryWhenItCanElseUnderTheOutput) {
    const fs::path scratch = testing_env::freshScratchPath("work-choose");
    fs::create_directories(scratch / "memory");
    std::ofstream(scratch / "a-file") << "x";
    const std::string out = (scratch / "out").string();
    // The name is spelled out here with its leading dot, so the expected path does not come from
    // the class under test.
    const std::string fallback =
        (scratch / "out" / (".work-" + std::to_string(::getpid()))).string();
    struct Case {
        const char* name;
        fs::path memoryRoot;
        std::string expected;
    } cases[] = {
        {"writable folder", scratch / "memory", (scratch / "memory" / ownFolderName()).string()},
        {"missing", scratch / "no-such-folder", fallback},
        {"not a folder", scratch / "a-file", fallback},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkDirectory::choose(out, c.memoryRoot.string()), c.expected) << c.name;
    fs::remove_all(scratch);
}

TEST(ExplorerWorkDirectory, RemovesOnlyTheFoldersOfRunsThatEnded) {
    const fs::path root = testing_env::freshScratchPath("work-abandoned");
    const std::string ended = WorkDirectory::kPrefix + std::to_string(endedProcess());
    // Each name fails a different condition: the first has a live process id, the second has
    // letters after the digits, and the third has an ended process's id but another prefix.
    const std::string kept[] = {ownFolderName(), std::string(WorkDirectory::kPrefix) + "12ab",
                                "other-" + std::to_string(endedProcess())};
    fillWithSaves(root / ended);
    for (const std::string& name : kept)
        fs::create_directories(root / name);
    // The count covers removed folders only: one of the four under the root.
    EXPECT_EQ(WorkDirectory::removeAbandoned(root.string()), 1u);
    EXPECT_FALSE(fs::exists(root / ended));
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(root / name)) << name;
    EXPECT_EQ(WorkDirectory::removeAbandoned((root / "missing").string()), 0u);
    fs::remove_all(root);
}

TEST(ExplorerWorkDirectory, GoesWithItsOwnerAtTheEndOfARun) {
    const fs::path folder = testing_env::freshScratchPath("work-end") / ownFolderName();
    {
        // The inner scope destroys the owner before the folder is looked for.
        const WorkDirectory work(folder.string());
        fillWithSaves(folder);
    }
    EXPECT_FALSE(fs::exists(folder));
    fs::remove_all(folder.parent_path());
}

// A run stopped by a signal takes its processes and its folder with it and fails. The child
// plays the coordinator; its own child, adopted into the group, plays a game process.
TEST(ExplorerWorkDirectory, AStopSignalEndsTheGroupRemovesTheFolderAndFails) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        const fs::path folder = testing_env::freshScratchPath("work-signal") / ownFolderName();
        // `ready` carries one byte once the game process is in place. Nothing is written to
        // `alive`: the coordinator and the game process inherit its write end, so it reaches its
        // end only when both are gone.
        int ready[2], alive[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(alive), 0);
        const pid_t coordinator = ::fork();
        ASSERT_GE(coordinator, 0);
        if (coordinator == 0) {
            const WorkDirectory work(folder.string());
            fillWithSaves(folder);
            const pid_t game = ::fork();
            if (game == 0) {
                // The child makes this call while the coordinator makes its own on the other side
                // of the fork, and the two can run in either order.
                WorkDirectory::enterProcessGroup();
                for (;;)
                    ::pause();
            }
            WorkDirectory::adoptIntoProcessGroup(game);
            // Sent last, so the signal cannot arrive before the folder is filled and the game
            // process adopted.
            const char byte = 'r';
            (void)!::write(ready[1], &byte, 1);
            // pause returns after a handled signal, so the loop keeps the child from running on
            // into the parent's half of the test.
            for (;;)
                ::pause();
        }
        ::close(alive[1]);
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write ends, so a coordinator that ended before forking
        // gives 0 here instead of blocking the test.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::kill(coordinator, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(coordinator, &status, 0), coordinator);
        // The run has to exit with a status of its own; a process killed by the signal's default
        // action would fail here.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), host::Host::kExitFailure);
        EXPECT_FALSE(fs::exists(folder));
        // The game process is not a child of this one, so waitpid cannot watch it; the end of the
        // pipe shows that it is gone.
        EXPECT_TRUE(endsSoon(alive[0])) << "the game process outlived the run";
        ::close(alive[0]);
        ::close(ready[0]);
        fs::remove_all(folder.parent_path());
    }
}

// Two saves launch alike exactly when their contents read the same: a byte, a file's name or a
// file more or less tells them apart; the lock file (a process id) and where the folder lies do
// not.
TEST(ExplorerWorkDirectory, SaveContentsTellSavesApartByWhatALaunchReads) {
    const fs::path scratch = testing_env::freshScratchPath("work-save-contents");
    const auto save = [&](const std::string& name,
                          const std::vector<std::pair<std::string, std::string>>& files) {
        const fs::path dir = scratch / name;
        fs::create_directories(dir / "infor");
        for (const auto& [file, bytes] : files)
            std::ofstream(dir / file, std::ios::binary) << bytes;
        return WorkDirectory::saveContents(dir.string());
    };
    const std::vector<std::pair<std::string, std::string>> saved{
        {"infor/infor.txt", R"({"bag":[6]})"}, {"temp.txt", ""}, {"embervale.lock", "1234"}};
    const std::string first = save("first", saved);
    // A missing save gives an empty string, so without this check the comparisons below could pass
    // on nothing.
    ASSERT_FALSE(first.empty());
    auto otherLock = saved;
    otherLock[2].second = "98765";
    // The copy lies in another folder too, so this one comparison covers both the lock's bytes and
    // the place.
    EXPECT_EQ(save("other-lock", otherLock), first);

    // In the last row the two files joined together read {"bag":[6]} just as in the first save, so
    // only the boundary between the files tells them apart.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
    } different[] = {
        {"one byte", {{"infor/infor.txt", R"({"bag":[7]})"}, {"temp.txt", ""}}},
        {"a file renamed", {{"infor/other.txt", R"({"bag":[6]})"}, {"temp.txt", ""}}},
        {"a file more", {{"infor/infor.txt", R"({"bag":[6]})"}, {"temp.txt", ""}, {"x", ""}}},
        {"a file less", {{"infor/infor.txt", R"({"bag":[6]})"}}},
        // The bytes moved from one file's end to the next one's start.
        {"bytes moved across files", {{"infor/infor.txt", R"({"bag":[6])"}, {"temp.txt", "}"}}},
    };
    // The case name doubles as the folder name, which keeps one case's files out of the next.
    for (const Case& c : different)
        EXPECT_NE(save(c.name, c.files), first) << c.name;
    EXPECT_EQ(WorkDirectory::saveContents((scratch / "no-such-save").string()), "");
}
