#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "asset_test_support.h"

namespace fs = std::filesystem;
using assettest::runGenerator;
using assettest::ScratchDir;

namespace {

constexpr const char* kTwoFiles = R"({
  "pictures": [{"file": "normal/deep/key.png", "width": 96, "height": 96, "color": "#c8a040",
                "caption": "key"}],
  "sounds": [{"file": "sounds/find.wav", "seconds": 0.3, "kind": "tone", "tone": 880}]
})";

bool hasAnyFile(const fs::path& dir) {
    if (!fs::exists(dir)) {
        return false;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            return true;
        }
    }
    return false;
}

bool hasPartialFile(const fs::path& dir) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().extension() == ".part") {
            return true;
        }
    }
    return false;
}

class AssetgenCli : public ::testing::Test {
  protected:
    fs::path manifest() const { return dir / "manifest.json"; }
    fs::path out() const { return dir / "out"; }
    assettest::CommandResult run(const std::string& text) {
        assettest::writeText(manifest(), text);
        return runGenerator({manifest().string(), out().string()});
    }

    ScratchDir dir;
};

}  // namespace

TEST_F(AssetgenCli, WritesEveryFileCreatingItsDirectories) {
    const auto result = run(kTwoFiles);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(assettest::loadImage(out() / "normal/deep/key.png").width, 96);
    EXPECT_EQ(fs::file_size(out() / "sounds/find.wav"), 44u + 2u * 6615u);
    EXPECT_NE(result.output.find("2 written"), std::string::npos) << result.output;
    EXPECT_FALSE(hasPartialFile(out()));
}

TEST_F(AssetgenCli, BadManifestFailsWithTheEntryAndWritesNothing) {
    const auto result = run(R"({"pictures": [
        {"file": "a.png", "width": 10, "height": 10, "color": "#000000"},
        {"file": "b.png", "width": 10, "height": 0, "color": "#000000"}]})");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find(manifest().string() + ": entry 2 (b.png): \"height\" must be"),
              std::string::npos)
        << result.output;
    // The first entry is valid, but nothing is written until the whole manifest is.
    EXPECT_FALSE(hasAnyFile(out()));
}

TEST_F(AssetgenCli, PathsEscapingTheOutputDirectoryAreRefused) {
    for (const std::string file : {"../escaped.png", "normal/../../escaped.png"}) {
        SCOPED_TRACE(file);
        const auto result = run(R"({"pictures": [{"file": ")" + file +
                                R"(", "width": 4, "height": 4, "color": "#000000"}]})");
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.output.find("entry 1 (" + file + ")"), std::string::npos) << result.output;
        EXPECT_FALSE(fs::exists(dir / "escaped.png"));
    }
    const std::string absolute = (dir / "absolute.png").string();
    const auto result = run(R"({"sounds": [{"file": ")" + absolute + R"(", "seconds": 0.1}]})");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find("entry 1 (" + absolute + ")"), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(absolute));
}

TEST_F(AssetgenCli, UnreadableManifestAndWrongArgumentsFail) {
    const auto missing = runGenerator({(dir / "nope.json").string(), out().string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("nope.json: cannot open"), std::string::npos) << missing.output;

    const auto usage = runGenerator({manifest().string()});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.output.find("usage:"), std::string::npos) << usage.output;
}

TEST_F(AssetgenCli, OnlyFilesOlderThanTheManifestAreRewritten) {
    ASSERT_EQ(run(kTwoFiles).exitCode, 0);
    const fs::path picture = out() / "normal/deep/key.png";
    const fs::path sound = out() / "sounds/find.wav";

    const auto again = runGenerator({manifest().string(), out().string()});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("0 written, 2 up to date"), std::string::npos) << again.output;

    // A stale, damaged picture (older than the manifest) is replaced; the fresh sound is kept.
    assettest::writeText(picture, "not a png");
    fs::last_write_time(picture, fs::last_write_time(manifest()) - std::chrono::hours(1));
    const auto stale = runGenerator({manifest().string(), out().string()});
    ASSERT_EQ(stale.exitCode, 0) << stale.output;
    EXPECT_NE(stale.output.find("1 written, 1 up to date"), std::string::npos) << stale.output;
    EXPECT_EQ(assettest::loadImage(picture).width, 96);

    // An edited manifest makes everything stale.
    fs::last_write_time(manifest(), fs::last_write_time(sound) + std::chrono::hours(1));
    const auto edited = runGenerator({manifest().string(), out().string()});
    EXPECT_NE(edited.output.find("2 written"), std::string::npos) << edited.output;

    const auto forced = runGenerator({"--force", manifest().string(), out().string()});
    EXPECT_NE(forced.output.find("2 written"), std::string::npos) << forced.output;
}
