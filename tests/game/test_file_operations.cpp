/*
 * Exercises FileOperations on real files in the environment's writable folder and reads the
 * results back with a plain stream, so a write is not judged by the class that made it. One test
 * rewrites a single path with texts of changing length, the other walks through failures and then
 * a chain of directory, write, rename and remove.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FileOperations.h"
#include "common/game/game_test_env.h"

namespace {

namespace fs = std::filesystem;

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileOperationsTest : public ::testing::Test {
  protected:
    FileOperations& system = FileOperations::system();
    testing_env::GameTestEnv env{"files"};
    // Built from env, so it must stay declared after it.
    std::string path = env.writableDir() + "/save.txt";
};

// Files are overwritten in place, so every change of length must still leave exactly the bytes.
TEST_F(FileOperationsTest, AWriteLeavesExactlyItsBytesWhateverWasThereBefore) {
    // The explicit length 9 keeps the zero byte and what follows; without it the string would end
    // after "with".
    const std::string cases[] = {"a longer first text", "short", "", std::string("with\0zero", 9),
                                 "a text longer than every one before it"};
    for (bool sync : {false, true}) {
        for (const std::string& bytes : cases) {
            ASSERT_TRUE(system.writeFile(path, bytes, sync));
            EXPECT_EQ(contentOf(path), bytes) << "sync " << sync;
        }
    }
}

TEST_F(FileOperationsTest, FailuresAreReportedAndLeaveNothing) {
    const std::string nowhere = env.writableDir() + "/missing/save.txt";
    EXPECT_FALSE(system.writeFile(nowhere, "x", true));
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_FALSE(system.rename(nowhere, path));
    EXPECT_FALSE(system.remove(nowhere));
    EXPECT_FALSE(system.syncDirectory(env.writableDir() + "/missing"));

    ASSERT_TRUE(system.makeDirectories(env.writableDir() + "/a/b"));
    ASSERT_TRUE(system.writeFile(env.writableDir() + "/a/b/f", "f", false));
    EXPECT_TRUE(system.syncDirectory(env.writableDir() + "/a/b"));
    EXPECT_TRUE(system.rename(env.writableDir() + "/a/b/f", path));
    EXPECT_EQ(contentOf(path), "f");
    // The rename has moved f out, so the directory is empty when it is removed.
    EXPECT_TRUE(system.remove(env.writableDir() + "/a/b"));
    EXPECT_FALSE(fs::exists(env.writableDir() + "/a/b"));
}

}  // namespace
