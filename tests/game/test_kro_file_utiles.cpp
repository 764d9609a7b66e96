/*
 * Covers reading packaged resources and writable documents, writing documents, and copying between
 * the two, against real files in the test environment's writable folder. Document writes go
 * through a temporary file and a rename, and a hook called just before that rename lets the tests
 * fail or kill a write at its most delicate moment. The hook is static state, so the fixture
 * clears it after each test. Results are judged by return value, by the file left on disk and by
 * the exact log text.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "KroFileUtiles.h"
#include "common/game/game_test_env.h"
#include "engine/file_utils.h"

namespace {

namespace fs = std::filesystem;

struct Buffer {
    // Reads hand over a new array, which the caller must free; the array form of unique_ptr uses
    // delete[].
    std::unique_ptr<unsigned char[]> data;
    unsigned long size = 0;
    std::string text() const {
        // Builds the string from the size, so zero bytes inside the content are kept. The null
        // check is needed because a string cannot be built from a null pointer. Tests look at data
        // itself to tell a missing file from an empty one.
        return data ? std::string(reinterpret_cast<const char*>(data.get()), size) : "";
    }
};

class KroFileUtilesTest : public ::testing::Test {
  protected:
    KroFileUtiles* files() { return KroFileUtiles::getKroFileUtiles(); }
    Buffer readDoc(const std::string& name) {
        Buffer buffer;
        // A junk size shows whether a failed read really sets it to 0 or just leaves it alone.
        buffer.size = 12345;
        buffer.data.reset(files()->readDocFile(name, &buffer.size));
        return buffer;
    }
    // Without this a refusing hook would make document writes in later tests of the same process
    // fail.
    void TearDown() override { KroFileUtiles::setBeforeRenameHook(nullptr); }

    testing_env::GameTestEnv env{"files"};
};

TEST_F(KroFileUtilesTest, PathsAreBuiltFromTheEngineDirectories) {
    EXPECT_EQ(files()->getResourceRootPath(),
              "assets/" + engine::FileUtils::getInstance()->fullPathForFilename(""));
    EXPECT_EQ(files()->getDocFilePath("temp/a.txt"), env.writableDir() + "/temp/a.txt");
    EXPECT_TRUE(files()->isResourceFileExist("config/sample.txt"));
    EXPECT_FALSE(files()->isResourceFileExist("config/missing.txt"));
}

TEST_F(KroFileUtilesTest, ReadsResourcesAndDocumentsWithTheirSizes) {
    Buffer resource;
    resource.data.reset(files()->readResourceFile("config/sample.txt", &resource.size));
    EXPECT_EQ(resource.text(), "packaged text");
    // "packaged text" is 13 characters, so the size counts no terminator.
    EXPECT_EQ(resource.size, 13u);

    Buffer missingResource;
    missingResource.size = 7;
    missingResource.data.reset(
        files()->readResourceFile("config/missing.txt", &missingResource.size));
    EXPECT_EQ(missingResource.data, nullptr);
    EXPECT_EQ(missingResource.size, 0u);

    env.writeWritableFile("infor/empty.txt", "");
    const Buffer empty = readDoc("infor/empty.txt");
    // An empty document gives a non-null array with size 0, whereas a missing one gives null with
    // size 0. Callers can rely on the pointer to tell them apart.
    EXPECT_NE(empty.data, nullptr);
    EXPECT_EQ(empty.size, 0u);

    const Buffer missing = readDoc("infor/missing.txt");
    EXPECT_EQ(missing.data, nullptr);
    EXPECT_EQ(missing.size, 0u);
    // Log messages are compared letter for letter, so their spelling here has to stay in step with
    // the code that writes them.
    EXPECT_TRUE(env.log().contains("\n==KroFileUtiles-->readFile----> open file faild ! [" +
                                   env.writableDir() + "/infor/missing.txt]"));
}

TEST_F(KroFileUtilesTest, ADirectoryIsNotReadAsAFile) {
    // On Linux a directory can be opened for reading, so a successful open alone does not prove
    // there is a file to read.
    fs::create_directories(env.writableDir() + "/temp/dir.txt");
    const Buffer buffer = readDoc("temp/dir.txt");
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 0u);
}

TEST_F(KroFileUtilesTest, DocumentWritesCreateTheirFoldersAndReplaceTheWholeFile) {
    ASSERT_FALSE(fs::exists(env.writableDir() + "/temp"));
    EXPECT_TRUE(files()->writeToDocFile("temp/deep/save.txt", "a long first text", "w"));
    // The shorter text must leave nothing of the longer one behind, which an overwrite in place
    // without truncation would.
    EXPECT_TRUE(files()->writeToDocFile("temp/deep/save.txt", "short", "w"));
    EXPECT_EQ(env.readWritableFile("temp/deep/save.txt"), "short");
    // Mode "a" keeps the existing content, so "short" becomes "short+more".
    EXPECT_TRUE(files()->writeToDocFile("temp/deep/save.txt", "+more", "a"));
    EXPECT_EQ(env.readWritableFile("temp/deep/save.txt"), "short+more");
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(env.writableDir() + "/temp/deep"),
                            fs::directory_iterator()),
              1);
}

TEST_F(KroFileUtilesTest, ContentIsWrittenUpToItsFirstZeroByte) {
    // The explicit length 7 keeps the zero byte and "def" in the argument; without it the string
    // would already end at "abc" and the test would prove nothing.
    EXPECT_TRUE(files()->writeToDocFile("temp/zero.txt", std::string("abc\0def", 7), "w"));
    EXPECT_EQ(env.readWritableFile("temp/zero.txt"), "abc");
}

TEST_F(KroFileUtilesTest, AFullPathIntoAMissingFolderFailsWithTheOpenMessage) {
    const std::string path = env.writableDir() + "/nowhere/file.txt";
    // Unlike writeToDocFile, which creates the folders it needs, writing to a full path expects
    // the folder to exist.
    EXPECT_FALSE(files()->writeDataToFile("x", path, "w"));
    EXPECT_TRUE(env.log().contains("\n==KroFileUtiles--->writeDataToFile---->open file " + path +
                                   " failed ! Maybe the file have desn't exist !"));
    EXPECT_FALSE(fs::exists(env.writableDir() + "/nowhere"));
}

// Returning false from the hook makes the write give up before the rename.
bool refuseRename(const std::string&, const std::string&) {
    return false;
}

TEST_F(KroFileUtilesTest, AFailureBeforeTheRenameKeepsTheOldFileWhole) {
    ASSERT_TRUE(files()->writeToDocFile("infor/infor.txt", "old complete text", "w"));
    KroFileUtiles::setBeforeRenameHook(&refuseRename);
    EXPECT_FALSE(files()->writeToDocFile("infor/infor.txt", "new", "w"));
    EXPECT_EQ(env.readWritableFile("infor/infor.txt"), "old complete text");
    // One entry means the abandoned temporary file was removed as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(env.writableDir() + "/infor"),
                            fs::directory_iterator()),
              1);
}

// Ends the process at once with _exit, which runs no destructors or exit handlers, so the write
// gets no chance to tidy up, much as if it had been killed.
[[noreturn]] bool dieBeforeRename(const std::string&, const std::string&) {
    _exit(0);
}

TEST_F(KroFileUtilesTest, AProcessKilledBeforeTheRenameLeavesTheOldFile) {
    ASSERT_TRUE(files()->writeToDocFile("infor/infor.txt", "old complete text", "w"));
    // The child works on its own copy of memory, so the hook it installs does not affect the
    // parent. Both share the disk, which is where the parent looks for the result.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KroFileUtiles::setBeforeRenameHook(&dieBeforeRename);
        files()->writeToDocFile("infor/infor.txt", "new text that never lands", "w");
        // Exit code 1 would tell the parent that the hook never ran, and _exit keeps the child
        // from going on with the remaining tests.
        _exit(1);  // not reached: the hook ends the process first
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status only has meaning if the child ended by exiting and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(env.readWritableFile("infor/infor.txt"), "old complete text");
}

TEST_F(KroFileUtilesTest, CopyFromResourcesSeedsOnlyMissingDocuments) {
    EXPECT_TRUE(files()->copyFileFromResToDocIfNotExist("config/sample.txt", ""));
    EXPECT_EQ(env.readWritableFile("config/sample.txt"), "packaged text");

    EXPECT_TRUE(files()->copyFileFromResToDocIfNotExist("config/sample.txt", "temp/copy.txt"));
    EXPECT_EQ(env.readWritableFile("temp/copy.txt"), "packaged text");

    // An existing document is kept, and the (missing) resource is not even needed.
    env.writeWritableFile("temp/mine.txt", "mine");
    // True here means the document is available, not that something was copied.
    EXPECT_TRUE(files()->copyFileFromResToDocIfNotExist("config/missing.txt", "temp/mine.txt"));
    EXPECT_EQ(env.readWritableFile("temp/mine.txt"), "mine");
    EXPECT_TRUE(env.log().contains("copyFileFromResToDocIfNotExist--->file [" + env.writableDir() +
                                   "/temp/mine.txt] is exist , so we will not copy it ."));

    // With neither document nor resource the call fails, and it must not leave an empty document
    // behind, since that would count as existing next time.
    EXPECT_FALSE(files()->copyFileFromResToDocIfNotExist("config/missing.txt", "temp/none.txt"));
    EXPECT_FALSE(env.writableFileExists("temp/none.txt"));

    // An empty resource is still a resource: its copy is an empty document.
    EXPECT_TRUE(files()->copyFileFromResToDocIfNotExist("config/empty.txt", ""));
    EXPECT_TRUE(env.writableFileExists("config/empty.txt"));
}

TEST_F(KroFileUtilesTest, FileCopyCopiesBytesAndReportsOpenFailures) {
    // The bytes include a zero and 0xff, so a copy that treated the content as text would be
    // caught. This differs from writeToDocFile, which stops at the first zero byte.
    const std::string from = env.writeWritableFile("a.bin", std::string("x\0y\xff", 4));
    const std::string to = env.writableDir() + "/b.bin";
    EXPECT_TRUE(files()->fileCopy(from, to));
    EXPECT_EQ(env.readWritableFile("b.bin"), std::string("x\0y\xff", 4));

    const std::string missing = env.writableDir() + "/missing.bin";
    EXPECT_FALSE(files()->fileCopy(missing, to));
    EXPECT_TRUE(env.log().contains("KroFileUtiles::fileCopy----->open (from) file [" + missing +
                                   "] failed !"));
    // The folder "no" does not exist, so the source opens and the target fails, giving the other
    // message.
    const std::string badTarget = env.writableDir() + "/no/dir.bin";
    EXPECT_FALSE(files()->fileCopy(from, badTarget));
    EXPECT_TRUE(env.log().contains("KroFileUtiles::fileCopy----->open (to) file [" + badTarget +
                                   "] failed !"));
}

TEST_F(KroFileUtilesTest, ANullSizeIsRefusedWithTheAssertion) {
    EXPECT_EQ(files()->readFile(env.writableDir() + "/x", nullptr), nullptr);
    // Must stop the test on a mismatch, because the next check indexes the first entry.
    ASSERT_EQ(env.messageBoxes().entries().size(), 1u);
    EXPECT_EQ(env.messageBoxes().entries()[0].text,
              "jni/../../Classes/KroFileUtiles function:readFile line:261");
}

}  // namespace
