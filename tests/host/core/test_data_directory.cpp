#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "common/case_names.h"
#include "common/scratch_path.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/core/DataDirectory.h"

namespace {

namespace fs = std::filesystem;
using host::DataDirectory;

struct DefaultCase {
    const char* xdg;
    const char* home;
    std::string expected;
};

class DataDirectoryDefault : public testing::TestWithParam<DefaultCase> {};

TEST_P(DataDirectoryDefault, FollowsTheDesktopRules) {
    EXPECT_EQ(DataDirectory::defaultPath(GetParam().xdg, GetParam().home), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DataDirectoryDefault,
    testing::Values(DefaultCase{"/xdg/data", "/home/ann", "/xdg/data/embervale"},
                    DefaultCase{"/xdg/data/", "/home/ann", "/xdg/data/embervale"},
                    // A relative XDG value is invalid and ignored.
                    DefaultCase{"relative", "/home/ann", "/home/ann/.local/share/embervale"},
                    DefaultCase{"", "/home/ann/", "/home/ann/.local/share/embervale"},
                    DefaultCase{nullptr, "/home/ann", "/home/ann/.local/share/embervale"},
                    DefaultCase{nullptr, nullptr, "./embervale-data"}),
    [](const testing::TestParamInfo<DefaultCase>& info) {
        const auto text = [](const char* value) { return value ? std::string(value) : "unset"; };
        return testing_env::caseName(
            info.index, "xdg " + text(info.param.xdg) + " home " + text(info.param.home));
    });

class DataDirectoryPrepare : public testing::Test {
  protected:
    void SetUp() override { root_ = testing_env::freshScratchPath("embervale-data"); }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(DataDirectoryPrepare, CreatesTheDirectoryAndItsParentsWithInforAndTemp) {
    const fs::path dir = root_ / "a" / "b";
    std::string error;
    ASSERT_TRUE(DataDirectory::prepare(dir.string(), error)) << error;
    EXPECT_TRUE(fs::is_directory(dir / "infor"));
    EXPECT_TRUE(fs::is_directory(dir / "temp"));
    // Preparing again keeps what is there.
    std::ofstream(dir / "infor" / "infor.txt") << "{}";
    ASSERT_TRUE(DataDirectory::prepare(dir.string(), error)) << error;
    EXPECT_TRUE(fs::exists(dir / "infor" / "infor.txt"));
}

TEST_F(DataDirectoryPrepare, FailsWithAReasonWhenAFileStandsInTheWay) {
    fs::create_directories(root_);
    std::ofstream(root_ / "data") << "not a directory";
    std::string error;
    EXPECT_FALSE(DataDirectory::prepare((root_ / "data").string(), error));
    EXPECT_NE(error.find("cannot create the directory"), std::string::npos) << error;

    fs::create_directories(root_ / "other");
    std::ofstream(root_ / "other" / "temp") << "a file named like the saves folder";
    error.clear();
    EXPECT_FALSE(DataDirectory::prepare((root_ / "other").string(), error));
    EXPECT_NE(error.find("temp"), std::string::npos) << error;
}

// The message carries the system's own reason, not a later "no such file or directory".
TEST_F(DataDirectoryPrepare, NamesTheRealReasonWhenTheDirectoryCannotBeMade) {
    fs::create_directories(root_);
    std::ofstream(root_ / "file") << "a file where a parent directory should be";
    std::string error;
    EXPECT_FALSE(DataDirectory::prepare((root_ / "file" / "data").string(), error));
    EXPECT_NE(error.find(std::strerror(ENOTDIR)), std::string::npos) << error;

    // sysfs refuses new directories to everyone, root included.
    if (!fs::is_directory("/sys/kernel"))
        GTEST_SKIP() << "no sysfs";
    error.clear();
    EXPECT_FALSE(DataDirectory::prepare("/sys/kernel/embervale-data", error));
    EXPECT_EQ(error.find(std::strerror(ENOENT)), std::string::npos) << error;
    EXPECT_TRUE(error.find(std::strerror(EPERM)) != std::string::npos ||
                error.find(std::strerror(EACCES)) != std::string::npos)
        << error;
}

// A directory that is there but takes no files: the saves would all fail later.
TEST_F(DataDirectoryPrepare, RefusesADirectoryThatExistsButCannotBeWritten) {
    if (!fs::is_directory("/sys/kernel"))
        GTEST_SKIP() << "no sysfs";
    fs::create_directories(root_ / "infor");
    // A folder no one may create files in, root included, in place of the saves folder.
    fs::create_directory_symlink("/sys/kernel", root_ / "temp");
    std::string error;
    EXPECT_FALSE(DataDirectory::prepare(root_.string(), error));
    EXPECT_NE(error.find("cannot write in the directory '" + (root_ / "temp").string() + "'"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find(std::strerror(EACCES)), std::string::npos) << error;
    // The probe leaves nothing behind where it could write.
    EXPECT_TRUE(fs::is_empty(root_ / "infor"));
}

// A start killed during its probe leaves the probe behind; the next start removes those of
// processes that are gone and leaves a running process's probe and every other file alone.
TEST_F(DataDirectoryPrepare, RemovesTheProbeFilesOfStartsThatWereKilled) {
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string goneProbe = ".embervale-probe-" + std::to_string(gone);
    const std::string runningProbe = ".embervale-probe-" + std::to_string(getppid());
    for (const char* sub : {"", "infor", "temp"}) {
        fs::create_directories(root_ / sub);
        std::ofstream(root_ / sub / goneProbe) << "";
        std::ofstream(root_ / sub / runningProbe) << "";
        std::ofstream(root_ / sub / ".embervale-probe-notes") << "not a probe";
    }
    std::string error;
    ASSERT_TRUE(DataDirectory::prepare(root_.string(), error)) << error;
    for (const char* sub : {"", "infor", "temp"}) {
        EXPECT_FALSE(fs::exists(root_ / sub / goneProbe)) << sub;
        EXPECT_TRUE(fs::exists(root_ / sub / runningProbe)) << sub;
        EXPECT_TRUE(fs::exists(root_ / sub / ".embervale-probe-notes")) << sub;
    }
}

// A link under the probe's own name is not written through.
TEST_F(DataDirectoryPrepare, TheProbeDoesNotWriteThroughALink) {
    fs::create_directories(root_ / "temp");
    std::ofstream(root_ / "outside.txt") << "kept";
    fs::create_symlink(root_ / "outside.txt",
                       root_ / "temp" / (".embervale-probe-" + std::to_string(getpid())));
    std::string error;
    ASSERT_TRUE(DataDirectory::prepare(root_.string(), error)) << error;
    std::ifstream in(root_ / "outside.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(fs::is_empty(root_ / "temp"));
}

}  // namespace
