/*
 * Drives a content watcher against a real temporary folder and checks which paths it reports, in
 * what order and how often. The fixture builds the folder tree first and starts the watcher on it,
 * so a test only has to change files and then collect the changes. Collecting empties the list, so
 * a change already taken does not show up in the next check.
 */
#include "host/core/ContentWatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/core/DataDirectory.h"

namespace fs = std::filesystem;

namespace {

class ContentWatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        root = host::DataDirectory::makeTemporary("content-watcher-test", error);
        ASSERT_FALSE(root.empty()) << error;
        fs::create_directories(fs::path(root) / "config");
        fs::create_directories(fs::path(root) / "art" / "normal");
        watcher = host::ContentWatcher::start(root, error);
        ASSERT_NE(watcher, nullptr) << error;
    }
    void TearDown() override {
        // The watcher goes first, so it is not still watching the tree while that is deleted.
        watcher.reset();
        fs::remove_all(root);
    }
    void write(const std::string& relative, const std::string& text) const {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test asks for changes.
        std::ofstream(fs::path(root) / relative) << text;
    }

    std::string root;
    std::unique_ptr<host::ContentWatcher> watcher;
};

TEST_F(ContentWatcherTest, AFileWrittenIsReportedOnceByItsPathBelowTheRoot) {
    write("config/window_start.txt", "one");
    write("config/window_start.txt", "two");
    write("art/normal/bed.svg", "<svg/>");
    // Three writes give two entries: the second write to window_start.txt adds none, and the order
    // is that of the first writes.
    EXPECT_EQ(watcher->takeChanges(),
              (std::vector<std::string>{"config/window_start.txt", "art/normal/bed.svg"}));
    EXPECT_TRUE(watcher->takeChanges().empty());
}

TEST_F(ContentWatcherTest, AFileSavedByRenamingATemporaryCopyIsReportedUnderItsName) {
    // How many editors save: a new file beside the old one, renamed over it.
    const fs::path outside =
        fs::path(root).parent_path() / (fs::path(root).filename().string() + ".new");
    // The copy lies next to the root, not in it, so the rename is the only step that touches the
    // watched tree.
    std::ofstream(outside) << "new";
    fs::rename(outside, fs::path(root) / "config" / "props.txt");
    EXPECT_EQ(watcher->takeChanges(), (std::vector<std::string>{"config/props.txt"}));
}

TEST_F(ContentWatcherTest, AFolderMadeWhileWatchingIsWatchedWithTheFilesAlreadyInIt) {
    fs::create_directories(fs::path(root) / "art" / "rooms");
    write("art/rooms/hall.svg", "<svg/>");
    std::vector<std::string> changes = watcher->takeChanges();
    EXPECT_NE(std::find(changes.begin(), changes.end(), "art/rooms/hall.svg"), changes.end());
    write("art/rooms/ward.svg", "<svg/>");
    EXPECT_EQ(watcher->takeChanges(), (std::vector<std::string>{"art/rooms/ward.svg"}));
}

TEST_F(ContentWatcherTest, ReadingAndMakingFoldersIsNoChange) {
    write("config/strings.txt", "{}");
    // Takes the write out of the list, so that only the read and the new folder could fill it
    // again.
    watcher->takeChanges();
    std::ifstream(fs::path(root) / "config" / "strings.txt").get();
    fs::create_directories(fs::path(root) / "art" / "empty");
    EXPECT_TRUE(watcher->takeChanges().empty());
}

TEST(ContentWatcherStart, AMissingFolderIsRefusedByName) {
    std::string error;
    EXPECT_EQ(host::ContentWatcher::start("/nonexistent/sources", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/sources"), std::string::npos) << error;
}

}  // namespace
