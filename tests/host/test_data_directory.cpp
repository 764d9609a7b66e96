/*
 * Checks how the host picks its data directory and how it gets that directory ready. The first
 * group passes environment values straight to `defaultPath`, so the process's real environment
 * plays no part. The second group runs `prepare` on real directories below a scratch root that is
 * removed before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DataDirectory.h"

namespace {

namespace fs = std::filesystem;
using host::DataDirectory;

// The two inputs may be null, which stands for an unset variable and differs from an empty string;
// both lead to the next fallback.
struct DefaultCase {
    const char* xdg;
    const char* home;
    std::string expected;
};

class DataDirectoryDefault : public testing::TestWithParam<DefaultCase> {};

TEST_P(DataDirectoryDefault, FollowsTheDesktopRules) {
    EXPECT_EQ(DataDirectory::defaultPath(GetParam().xdg, GetParam().home), GetParam().expected);
}

// A trailing slash must not double: "/xdg/data/" and "/xdg/data" give the same path. With neither
// variable usable the result is relative to the working directory.
INSTANTIATE_TEST_SUITE_P(
    Environments, DataDirectoryDefault,
    testing::Values(DefaultCase{"/xdg/data", "/home/ann", "/xdg/data/embervale"},
                    DefaultCase{"/xdg/data/", "/home/ann", "/xdg/data/embervale"},
                    // A relative XDG value is invalid and ignored.
                    DefaultCase{"relative", "/home/ann", "/home/ann/.local/share/embervale"},
                    DefaultCase{"", "/home/ann/", "/home/ann/.local/share/embervale"},
                    DefaultCase{nullptr, "/home/ann", "/home/ann/.local/share/embervale"},
                    DefaultCase{nullptr, nullptr, "./embervale-data"}));

class DataDirectoryPrepare : public testing::Test {
  protected:
    // The root carries the test's name, so tests do not meet in one directory, and clearing it
    // first removes what an interrupted run left behind.
    void SetUp() override {
        root_ = fs::path(testing::TempDir()) /
                ("embervale-data-" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
    }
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
    // A second call on a prepared directory has to succeed too, since the directory will already
    // exist on later starts.
    ASSERT_TRUE(DataDirectory::prepare(dir.string(), error)) << error;
    EXPECT_TRUE(fs::exists(dir / "infor" / "infor.txt"));
}

TEST_F(DataDirectoryPrepare, FailsWithAReasonWhenAFileStandsInTheWay) {
    fs::create_directories(root_);
    std::ofstream(root_ / "data") << "not a directory";
    std::string error;
    EXPECT_FALSE(DataDirectory::prepare((root_ / "data").string(), error));
    EXPECT_NE(error.find("cannot create the directory"), std::string::npos) << error;

    // Here the data directory itself is fine and a subdirectory is blocked: a plain file already
    // holds the name `temp`.
    fs::create_directories(root_ / "other");
    std::ofstream(root_ / "other" / "temp") << "a file named like the saves folder";
    // Clearing the message keeps the text of the first failure from satisfying the second check.
    error.clear();
    EXPECT_FALSE(DataDirectory::prepare((root_ / "other").string(), error));
    EXPECT_NE(error.find("temp"), std::string::npos) << error;
}

}  // namespace
