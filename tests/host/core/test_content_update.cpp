/*
 * Tests how an edited source file reaches the running content: its path is mapped to a content
 * file, the edit is checked against the rest of the content, and it is installed when it adds no
 * new problem. The tests work on temporary copies of the real resources, break or change one
 * source and apply it, then compare the content files byte for byte. The last test covers
 * mirrorContent, which completes a folder of placed files with the rest of a root.
 */
#include "host/core/ContentUpdate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/core/DataDirectory.h"

namespace fs = std::filesystem;

namespace {

// Read in binary, so line endings count in the comparisons. A file that cannot be opened gives an
// empty text.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the text is written out
    // before the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Replaces the first `from` in the file; the test fails when it is not there.
void edit(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = readFile(path);
    const std::size_t at = text.find(from);
    // A failed ASSERT leaves just this function, and the calling test runs on with the file
    // unedited. It is also why the function returns void.
    ASSERT_NE(at, std::string::npos) << from << " not in " << path;
    writeFile(path, text.replace(at, from.size(), to));
}

bool mentions(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

TEST(ContentFileOf, OnlyTextFilesOfConfigAndPicturesOfTheArtReload) {
    // Config files keep their path, while a drawing loses its "art/" and turns from .svg to .png:
    // "art/normal/zh/sign.svg" gives "normal/zh/sign.png". A folder below config, a hidden editor
    // file and a picture lying among the drawings have no content file.
    const struct {
        const char* source;
        std::optional<std::string> content;
    } cases[] = {
        {"config/window_start.txt", "config/window_start.txt"},
        {"config/props.txt", "config/props.txt"},
        {"art/normal/bed.svg", "normal/bed.png"},
        {"art/normal/zh/sign.svg", "normal/zh/sign.png"},
        {"art/shared/door.svg", std::nullopt},  // a symbol, no picture of its own
        {"config/.window_start.txt.swp", std::nullopt},
        {"config/old/window_start.txt", std::nullopt},
        {"manifest.json", std::nullopt},
        {"art/normal/bed.png", std::nullopt},
        {"sounds/find.wav", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::ContentUpdate::contentFileOf(c.source), c.content) << c.source;
}

// A copy of the content sources and of the assembled content, as an author's checkout and the
// build's content folder.
class ContentUpdateTest : public ::testing::Test {
  protected:
    // Both trees are copied because the tests edit either side. The update is made last, when the
    // two folders it is given are filled.
    void SetUp() override {
        std::string error;
        work = host::DataDirectory::makeTemporary("content-update-test", error);
        ASSERT_FALSE(work.empty()) << error;
        sources = fs::path(work) / "sources";
        content = fs::path(work) / "content";
        fs::copy(EMBERVALE_SOURCE_RESOURCES, sources, fs::copy_options::recursive);
        fs::copy(EMBERVALE_RESOURCES_DIR, content, fs::copy_options::recursive);
        update = std::make_unique<host::ContentUpdate>(sources.string(), content.string());
    }
    // Removes both copies, as they lie under the one work folder.
    void TearDown() override { fs::remove_all(work); }

    host::ContentUpdate::Outcome apply(const std::string& source) { return update->apply(source); }

    std::string work;
    fs::path sources;
    fs::path content;
    std::unique_ptr<host::ContentUpdate> update;
};

TEST_F(ContentUpdateTest, AnEditThatPassesTheCheckIsInstalledAsItStands) {
    edit(sources / "config/window_start.txt", "You lift the pillow...", "Under the pillow!");
    const auto outcome = apply("config/window_start.txt");
    EXPECT_TRUE(outcome.accepted()) << ::testing::PrintToString(outcome.problems);
    EXPECT_EQ(outcome.installed, std::vector<std::string>{"config/window_start.txt"});
    EXPECT_EQ(readFile(content / "config/window_start.txt"),
              readFile(sources / "config/window_start.txt"));
}

TEST_F(ContentUpdateTest, AnEditThatFailsTheCheckLeavesTheContentAsItWasUntilItIsFixed) {
    // The content as it was before any edit; each refused edit has to leave exactly these bytes.
    const std::string shipped = readFile(content / "config/window_start.txt");
    const struct {
        const char* name;
        const char* from;
        const char* to;
        // Just a part, so the rest of the message can change freely. The broken JSON case asks for
        // no more than the file's name.
        const char* named;  // a part of the problem the author is told
    } faults[] = {
        {"a hotspot the rules need renamed", "\"tag\": 2000003,", "\"tag\": 2000099,",
         "config/window_start.txt: npc_vec: no hotspot 2000003"},
        {"no JSON", "\"npc_vec\": [", "\"npc_vec\": [[", "config/window_start.txt"},
        {"a picture that is not there", "\"bg_file\": \"bg_ward.png\"",
         "\"bg_file\": \"bg_nowhere.png\"", "bg_nowhere.png"},
    };
    const std::string source = readFile(sources / "config/window_start.txt");
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Starts each case from the unbroken source, so that one fault cannot hide behind the one
        // before.
        writeFile(sources / "config/window_start.txt", source);
        edit(sources / "config/window_start.txt", fault.from, fault.to);
        const auto outcome = apply("config/window_start.txt");
        EXPECT_FALSE(outcome.accepted());
        EXPECT_TRUE(outcome.installed.empty());
        EXPECT_TRUE(mentions(outcome.problems, fault.named))
            << ::testing::PrintToString(outcome.problems);
        EXPECT_EQ(readFile(content / "config/window_start.txt"), shipped);
    }
    writeFile(sources / "config/window_start.txt", source);
    // The same update object has refused three edits by now, and none of them may count against
    // the repaired file.
    EXPECT_TRUE(apply("config/window_start.txt").accepted());
}

TEST_F(ContentUpdateTest, ProblemsTheContentHadBeforeDoNotHoldBackAnotherEdit) {
    // The content folder itself is already wrong in a close-up; an edit of the ward is judged by
    // what it adds.
    edit(content / "config/pop_Clock.txt", "\"bg_file\": \"", "\"bg_file\": \"missing_");
    edit(sources / "config/window_start.txt", "You lift the pillow...", "Under the pillow!");
    const auto outcome = apply("config/window_start.txt");
    EXPECT_TRUE(outcome.accepted()) << ::testing::PrintToString(outcome.problems);
}

TEST_F(ContentUpdateTest, AnEditedSvgIsDrawnIntoItsPictureAndItsChineseDrawing) {
    const std::string before = readFile(content / "normal/bg_corridor.png");
    const std::string beforeChinese = readFile(content / "normal/zh/bg_corridor.png");
    // Making the first rectangle mostly transparent changes the drawn pixels but not the picture's
    // size, which would be refused.
    edit(sources / "art/normal/bg_corridor.svg", "<rect ", "<rect fill-opacity=\"0.2\" ");
    const auto outcome = apply("art/normal/bg_corridor.svg");
    ASSERT_TRUE(outcome.accepted()) << ::testing::PrintToString(outcome.problems);
    // One source yields two pictures: the Chinese one is drawn from the same file although a path
    // under "zh" was not applied.
    EXPECT_EQ(outcome.installed,
              (std::vector<std::string>{"normal/bg_corridor.png", "normal/zh/bg_corridor.png"}));
    const std::string after = readFile(content / "normal/bg_corridor.png");
    // A PNG file starts with the byte 0x89 followed by these three letters, so this shows that a
    // picture was written and not the SVG text.
    EXPECT_EQ(after.substr(1, 3), "PNG");
    EXPECT_NE(after, before);
    EXPECT_NE(readFile(content / "normal/zh/bg_corridor.png"), beforeChinese);
    // Nothing of the drawing is left beside the pictures.
    EXPECT_FALSE(fs::exists(content / ".art-zh"));
}

TEST_F(ContentUpdateTest, AnSvgDrawnAtAnotherSizeIsRefusedAndThePictureStays) {
    const std::string before = readFile(content / "normal/bg_ward.png");
    // Only the width differs, 1000 in place of 1024, and the problem has to tell the author the
    // size that is expected.
    edit(sources / "art/normal/bg_ward.svg", "width=\"1024\"", "width=\"1000\"");
    const auto outcome = apply("art/normal/bg_ward.svg");
    EXPECT_FALSE(outcome.accepted());
    EXPECT_TRUE(mentions(outcome.problems, "1024 x 768"))
        << ::testing::PrintToString(outcome.problems);
    EXPECT_EQ(readFile(content / "normal/bg_ward.png"), before);
}

TEST_F(ContentUpdateTest, FilesThatAreNoContentAreIgnored) {
    writeFile(sources / "config/notes.md", "an author's notes");
    writeFile(sources / "config/.window_start.txt.swp", "editor state");
    // Three reasons to ignore a path: the wrong ending, an editor's hidden file, and
    // "config/gone.txt", which fits by name but does not exist. All are marked as ignored, so a
    // watcher can tell them from an installed edit.
    for (const char* source :
         {"config/notes.md", "config/.window_start.txt.swp", "config/gone.txt"}) {
        const auto outcome = apply(source);
        EXPECT_TRUE(outcome.ignored) << source;
        EXPECT_TRUE(outcome.installed.empty()) << source;
    }
}

TEST(MirrorContent, PlacedFilesStandInForTheRootsAndEverythingElseIsReadThrough) {
    std::string error;
    const fs::path work = host::DataDirectory::makeTemporary("mirror-content-test", error);
    ASSERT_FALSE(work.empty()) << error;
    fs::create_directories(work / "root/config");
    fs::create_directories(work / "root/normal/zh");
    writeFile(work / "root/config/a.txt", "old a");
    writeFile(work / "root/config/b.txt", "b");
    writeFile(work / "root/normal/zh/p.png", "p");
    writeFile(work / "root/hints.json", "{}");
    fs::create_directories(work / "mirror/config");
    // Placed before the mirroring, so the root's file of the same name must not replace it.
    writeFile(work / "mirror/config/a.txt", "new a");
    ASSERT_EQ(host::mirrorContent((work / "root").string(), (work / "mirror").string()), "");
    EXPECT_EQ(readFile(work / "mirror/config/a.txt"), "new a");
    EXPECT_EQ(readFile(work / "mirror/config/b.txt"), "b");
    EXPECT_EQ(readFile(work / "mirror/normal/zh/p.png"), "p");
    EXPECT_EQ(readFile(work / "mirror/hints.json"), "{}");
    // The root keeps its own text, so a mirrored folder can be used to try an edit without
    // touching the content.
    EXPECT_EQ(readFile(work / "root/config/a.txt"), "old a");
    fs::remove_all(work);
}

}  // namespace
