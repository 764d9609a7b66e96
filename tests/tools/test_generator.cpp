/*
 * Runs the asset generator as a command in a scratch folder and checks its exit code, its messages
 * and the files it leaves. The fixture lays out a manifest, an art folder with SVG files and an
 * output folder; only the manifest and the output folder are named on the command line. run()
 * writes the manifest and one picture's art first, which gives them new modification times, so
 * tests of what gets redrawn start the generator again without it. Those tests set the times by
 * hand instead of waiting.
 */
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
  "pictures": [{"file": "normal/deep/key.png", "width": 96, "height": 96}],
  "sounds": [{"file": "sounds/find.wav", "seconds": 0.3, "kind": "tone", "tone": 880}]
})";

// A square of `side` pixels drawn from the shared symbol; `symbols` is the path of the symbol
// file relative to the SVG (librsvg reads referenced files only in the SVG's folder or below).
std::string squareSvg(int side, const std::string& symbols = "deep/shared/s.svg") {
    // The default path suits an SVG directly in art/normal. key.svg lies one folder further down
    // and passes shared/s.svg, which leads to the same symbol file.
    const std::string text = std::to_string(side);
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
           R"(width=")" +
           text + R"(" height=")" + text + R"("><use xlink:href=")" + symbols + R"(#s"/></svg>)";
}

constexpr const char* kSharedSymbols =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><defs>)"
    R"(<symbol id="s"><rect width="8" height="8" fill="#c8a040"/></symbol></defs></svg>)";

// A missing folder counts as empty, because a refused run may not have created it and the iterator
// would throw on it. Directories alone do not count.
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

// The folder has to exist, or the iterator throws; the tests call this only after a run that
// succeeded.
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
    fs::path art(const std::string& file) const { return dir / "art" / file; }
    // Writes the manifest and the art of kTwoFiles' picture (a 96-pixel square drawn from a
    // shared symbol), then runs the generator.
    assettest::CommandResult run(const std::string& text) {
        // The key SVG is written whatever the manifest says. An SVG without a picture makes the
        // generator fail, so a manifest that is to succeed has to list normal/deep/key.png.
        assettest::writeText(manifest(), text);
        assettest::writeText(art("normal/deep/shared/s.svg"), kSharedSymbols);
        assettest::writeText(art("normal/deep/key.svg"), squareSvg(96, "shared/s.svg"));
        return runGenerator({manifest().string(), out().string()});
    }
    // Leaves the files and their times as they are. run() would write the manifest and the art
    // again and so make the pictures stale.
    assettest::CommandResult runAgain() {
        return runGenerator({manifest().string(), out().string()});
    }

    ScratchDir dir;
};

}  // namespace

TEST_F(AssetgenCli, WritesEveryFileCreatingItsDirectories) {
    const auto result = run(kTwoFiles);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(assettest::loadImage(out() / "normal/deep/key.png").width, 96);
    // A WAV header of 44 bytes, then 2 bytes per sample: 0.3 seconds at 22050 samples a second are
    // 6615 samples, so the file has 13274 bytes.
    EXPECT_EQ(fs::file_size(out() / "sounds/find.wav"), 44u + 2u * 6615u);
    EXPECT_NE(result.output.find("2 written"), std::string::npos) << result.output;
    EXPECT_FALSE(hasPartialFile(out()));
}

TEST_F(AssetgenCli, BadManifestFailsWithTheEntryAndWritesNothing) {
    const auto result = run(R"({"pictures": [
        {"file": "a.png", "width": 10, "height": 10},
        {"file": "b.png", "width": 10, "height": 0}]})");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find(manifest().string() + ": entry 2 (b.png): \"height\" must be"),
              std::string::npos)
        << result.output;
    // The first entry is valid, but nothing is written until the whole manifest is.
    EXPECT_FALSE(hasAnyFile(out()));
}

TEST_F(AssetgenCli, PathsEscapingTheOutputDirectoryAreRefused) {
    // Both names lead from the output folder to the same escaped.png beside it: the second goes
    // down into normal and then up twice.
    for (const std::string file : {"../escaped.png", "normal/../../escaped.png"}) {
        SCOPED_TRACE(file);
        const auto result =
            run(R"({"pictures": [{"file": ")" + file + R"(", "width": 4, "height": 4}]})");
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.output.find("entry 1 (" + file + ")"), std::string::npos) << result.output;
        EXPECT_FALSE(fs::exists(dir / "escaped.png"));
    }
    // Joining a folder and an absolute path gives the absolute path alone, so this name would
    // leave the output folder without any dots. It is listed as a sound, so the refusal cannot
    // depend on pictures.
    const std::string absolute = (dir / "absolute.png").string();
    const auto result = run(R"({"sounds": [{"file": ")" + absolute + R"(", "seconds": 0.1}]})");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find("entry 1 (" + absolute + ")"), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(absolute));
}

TEST_F(AssetgenCli, UnreadableManifestAndWrongArgumentsFail) {
    const auto missing = runGenerator({(dir / "nope.json").string(), out().string()});
    // 1 stands for a run that failed, 2 for a wrong command line, here one without an output
    // folder.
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
    // Set back after the write, because writing gave the file a new time; in the other order it
    // would end up newer than the manifest.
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

TEST_F(AssetgenCli, EveryPictureNeedsItsSvgAndEverySvgItsPicture) {
    // This SVG has no entry, and normal/lost.png below has no SVG. One run has to report both, and
    // the valid key.png is not written either.
    assettest::writeText(art("normal/orphan.svg"), squareSvg(8));
    assettest::writeText(art("normal/deep/shared/more.svg"), kSharedSymbols);
    const auto result = run(R"({"pictures": [
        {"file": "normal/deep/key.png", "width": 96, "height": 96},
        {"file": "normal/lost.png", "width": 8, "height": 8}]})");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find(art("normal/lost.svg").string() + ": missing"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find(art("normal/orphan.svg").string() + ": no picture of"),
              std::string::npos)
        << result.output;
    // Shared symbol files are no pictures of their own.
    EXPECT_EQ(result.output.find("more.svg"), std::string::npos) << result.output;
    EXPECT_FALSE(hasAnyFile(out()));
}

TEST_F(AssetgenCli, AnEditedSvgRedrawsItsPictureAndAnEditedSymbolRedrawsAll) {
    assettest::writeText(art("normal/other.svg"), squareSvg(8));
    ASSERT_EQ(run(R"({"pictures": [
        {"file": "normal/deep/key.png", "width": 96, "height": 96},
        {"file": "normal/other.png", "width": 8, "height": 8}]})")
                  .exitCode,
              0);
    const fs::path key = out() / "normal/deep/key.png";
    const fs::path other = out() / "normal/other.png";

    const auto keyWritten = fs::last_write_time(key);
    fs::last_write_time(art("normal/other.svg"), keyWritten + std::chrono::hours(1));
    const auto one = runAgain();
    EXPECT_NE(one.output.find("1 written, 1 up to date"), std::string::npos) << one.output;
    // An unchanged time shows that it was key.png that was left alone, which the counts do not
    // tell.
    EXPECT_EQ(fs::last_write_time(key), keyWritten);

    // other.png was written last, so an hour past it is newer than both pictures, and both are
    // drawn from this symbol file.
    fs::last_write_time(art("normal/deep/shared/s.svg"),
                        fs::last_write_time(other) + std::chrono::hours(1));
    const auto all = runAgain();
    EXPECT_NE(all.output.find("2 written"), std::string::npos) << all.output;
}

TEST_F(AssetgenCli, ManyPicturesDrawnInParallelAreAllWhole) {
    // Writes its files itself instead of calling run(), whose key.svg would have no picture in
    // this manifest and make the run fail.
    std::string pictures;
    for (int i = 0; i < 24; ++i) {
        const std::string name = "normal/p" + std::to_string(i);
        pictures += std::string(i ? "," : "") + R"({"file": ")" + name +
                    R"(.png", "width": 40, "height": 40})";
        assettest::writeText(art(name + ".svg"), squareSvg(40));
    }
    assettest::writeText(manifest(), R"({"pictures": [)" + pictures + "]}");
    assettest::writeText(art("normal/deep/shared/s.svg"), kSharedSymbols);
    const auto result = runGenerator({"--jobs", "6", manifest().string(), out().string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (int i = 0; i < 24; ++i) {
        const auto image = assettest::loadImage(out() / ("normal/p" + std::to_string(i) + ".png"));
        ASSERT_EQ(image.width, 40) << i;
        // The colour is the symbol's fill #c8a040, fully opaque, and (4, 4) lies inside its 8 x 8
        // square, so a picture drawn without the symbol would not match.
        EXPECT_EQ(image.at(4, 4), (assettest::Rgba{0xc8, 0xa0, 0x40, 0xff})) << i;
    }
    EXPECT_FALSE(hasPartialFile(out()));
    // Zero jobs counts as a wrong command line and ends with 2, like a missing argument.
    EXPECT_EQ(runGenerator({"--jobs", "0", manifest().string(), out().string()}).exitCode, 2);
}
