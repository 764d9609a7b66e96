#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>

#include "common/scratch_path.h"
#include "host/explorer/ResumeLauncher.h"

using host::explorer::ResumeLauncher;
namespace fs = std::filesystem;

namespace {

// Every launch's end, by id, read until `count` arrived or ten seconds passed.
std::map<int, int> waitForEnds(ResumeLauncher& launcher, std::size_t count) {
    std::map<int, int> ends;
    for (int tries = 0; ends.size() < count && tries < 1000; ++tries) {
        pollfd readable{launcher.fd(), POLLIN, 0};
        if (::poll(&readable, 1, 10) != 1)
            continue;
        std::vector<std::pair<int, int>> ended;
        if (!launcher.readEnded(ended))
            break;
        for (const auto& [id, status] : ended)
            ends[id] = status;
    }
    return ends;
}

// The launches run in new processes, each on its own folder, side by side; each end comes back
// with the id it was asked under and how its process ended, a crash included.
TEST(ExplorerResumeLauncher, EveryLaunchEndsUnderItsIdWithHowItsProcessEnded) {
    const fs::path scratch = testing_env::freshScratchPath("resume-launcher");
    const pid_t explorer = ::getpid();
    ResumeLauncher launcher;
    ASSERT_TRUE(launcher.start([&](const std::string& dir) {
        std::ofstream(dir + "/resumed.key") << (::getpid() != explorer ? "new process" : "same");
        const std::string name = fs::path(dir).filename().string();
        if (name == "crashes")
            ::kill(::getpid(), SIGKILL);  // as a crash ends it (no sanitizer catches this one)
        return name == "fails" ? 3 : 0;
    }));
    const char* names[] = {"runs", "fails", "crashes", "runs-too"};
    for (int id = 0; id < 4; ++id) {
        fs::create_directories(scratch / names[id]);
        ASSERT_TRUE(launcher.request(id + 10, (scratch / names[id]).string()));
    }
    const std::map<int, int> ends = waitForEnds(launcher, 4);
    ASSERT_EQ(ends.size(), 4u);
    for (int id : {10, 13}) {
        ASSERT_TRUE(ends.count(id));
        EXPECT_TRUE(WIFEXITED(ends.at(id)) && WEXITSTATUS(ends.at(id)) == 0) << id;
    }
    EXPECT_TRUE(WIFEXITED(ends.at(11)) && WEXITSTATUS(ends.at(11)) == 3);
    EXPECT_TRUE(WIFSIGNALED(ends.at(12)) && WTERMSIG(ends.at(12)) == SIGKILL);
    for (const char* name : names) {
        std::ifstream in(scratch / name / "resumed.key");
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, "new process") << name;
    }
    launcher.stop();
    EXPECT_FALSE(launcher.request(20, scratch.string())) << "no launcher after stop";
}

// Stopping lets a launch under way finish: its save is not cut off in the middle.
TEST(ExplorerResumeLauncher, StopWaitsForTheLaunchesUnderWay) {
    const fs::path scratch = testing_env::freshScratchPath("resume-launcher-stop");
    fs::create_directories(scratch);
    ResumeLauncher launcher;
    ASSERT_TRUE(launcher.start([](const std::string& dir) {
        ::usleep(200 * 1000);
        std::ofstream(dir + "/resumed.key") << "done";
        return 0;
    }));
    ASSERT_TRUE(launcher.request(1, scratch.string()));
    // The request must have reached the launcher before its end is closed.
    ::usleep(50 * 1000);
    launcher.stop();
    EXPECT_TRUE(fs::exists(scratch / "resumed.key"));
}

}  // namespace
