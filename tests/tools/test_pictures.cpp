/*
 * Runs the asset generator on small manifests and SVGs in a scratch folder and checks the PNGs or
 * the error text that come out. Most tests go through one helper, which writes the manifest and
 * art/p.svg, generates, and hands back the picture together with the error. A parameterised suite
 * covers art that must be refused without leaving any output. One test instead reads pictures that
 * were generated before the tests run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "asset_generator.h"
#include "asset_test_support.h"

using assettest::Image;
using assettest::loadImage;
using assettest::Rgba;
using assettest::ScratchDir;

namespace {

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// The start tag is left open so that each test can add its own width, height or viewBox before the
// closing bracket. The xlink namespace is needed by the bodies that refer to symbols with
// xlink:href.
constexpr const char* kSvgHead = R"(<svg xmlns="http://www.w3.org/2000/svg" )"
                                 R"(xmlns:xlink="http://www.w3.org/1999/xlink" )";

struct Drawn {
    Image image;
    std::string error;
};

// Draws art/p.svg (with `body` inside an <svg> of the given declared size) for a manifest
// entry of `entry` and reads the picture back.
Drawn drawOne(const ScratchDir& dir, const std::string& entry, const std::string& declared,
              const std::string& body) {
    assettest::writeText(dir / "manifest.json", R"({"pictures": [)" + entry + "]}");
    assettest::writeText(dir / "art/p.svg",
                         std::string(kSvgHead) + declared + ">" + body + "</svg>");
    assetgen::GenerationOptions options;
    // Draws whatever the file times say, so the result does not hang on how quickly the inputs
    // were written.
    options.force = true;
    assetgen::AssetGenerator generator(options);
    // No art folder is set in the options, so the generator looks in "art" beside the manifest,
    // which is where p.svg was put.
    const auto report = generator.run((dir / "manifest.json").string(), (dir / "out").string());
    return {loadImage(dir / "out" / "p.png"), report.error};
}

// The extra text goes in just before the closing brace, so it has to start with a comma, as in `,
// "sign": [0, 0, 30, 30]`.
std::string entry(int width, int height, const std::string& extra = "") {
    return R"({"file": "p.png", "width": )" + std::to_string(width) + R"(, "height": )" +
           std::to_string(height) + extra + "}";
}

}  // namespace

TEST(AssetgenPicture, IsDrawnAtTheManifestSizeWithTransparencyWhereNothingIsDrawn) {
    const ScratchDir dir;
    const Drawn drawn = drawOne(dir, entry(40, 20), R"(width="40" height="20")",
                                R"(<rect x="10" y="5" width="20" height="10" fill="#ff0000"/>)");
    ASSERT_TRUE(drawn.error.empty()) << drawn.error;
    ASSERT_EQ(drawn.image.width, 40);
    ASSERT_EQ(drawn.image.height, 20);
    // The rect covers x from 10 to 30 and y from 5 to 15. (20, 10) is its middle and (11, 6) lies
    // just inside its corner, while (2, 2) and (35, 18) lie outside on opposite sides.
    EXPECT_EQ(drawn.image.at(20, 10), kRed);
    EXPECT_EQ(drawn.image.at(11, 6), kRed);
    EXPECT_EQ(drawn.image.at(2, 2), kClear);
    EXPECT_EQ(drawn.image.at(35, 18), kClear);
}

TEST(AssetgenPicture, AViewBoxAloneGivesTheSizeAndSharedSymbolsAreDrawn) {
    const ScratchDir dir;
    // The library sits in a folder named "shared", which exempts it from the rule that every SVG
    // belongs to a picture of the manifest.
    assettest::writeText(dir / "art/shared/lib.svg",
                         std::string(kSvgHead) + R"(width="10" height="10"><defs>)" +
                             R"(<symbol id="sq" viewBox="0 0 10 10">)" +
                             R"(<rect width="10" height="10" fill="#0000ff"/></symbol>)" +
                             "</defs></svg>");
    // The symbol's 10 x 10 box is placed at (10, 10), so it fills up to (20, 20): (15, 15) is blue
    // and (5, 5) stays clear.
    const Drawn drawn =
        drawOne(dir, entry(30, 30), R"(viewBox="0 0 30 30")",
                R"(<use xlink:href="shared/lib.svg#sq" x="10" y="10" width="10" height="10"/>)");
    ASSERT_TRUE(drawn.error.empty()) << drawn.error;
    EXPECT_EQ(drawn.image.at(15, 15), kBlue);
    EXPECT_EQ(drawn.image.at(5, 5), kClear);
}

struct RefusedCase {
    // Becomes the end of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    std::string entry;
    const char* declared;
    const char* body;
    const char* problem;
};

class AssetgenRefusedArt : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(AssetgenRefusedArt, IsAnErrorNamingTheSvgAndWritesNoPicture) {
    const ScratchDir dir;
    const RefusedCase& c = GetParam();
    const Drawn drawn = drawOne(dir, c.entry, c.declared, c.body);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the error begins with the SVG's path.
    EXPECT_EQ(drawn.error.rfind((dir / "art/p.svg").string() + ": ", 0), 0u) << drawn.error;
    EXPECT_NE(drawn.error.find(c.problem), std::string::npos) << drawn.error;
    EXPECT_FALSE(std::filesystem::exists(dir / "out/p.png"));
    // A refused picture must not leave its temporary file behind either.
    EXPECT_FALSE(std::filesystem::exists(dir / "out/p.png.part"));
}

// Covers x from 10 to 40 and y from 10 to 20; the sign boxes in the cases are chosen against these
// numbers.
constexpr const char* kSign = R"(<rect id="sign" x="10" y="10" width="30" height="10"/>)";

// Each case breaks one rule. In SignOutsideItsBox the box ends at 30 while the sign reaches x =
// 40. In NothingDrawn the link has no target, and a picture that would come out blank is an error
// instead of an empty file.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetgenRefusedArt,
    ::testing::Values(
        RefusedCase{"OtherSize", entry(40, 20), R"(width="40" height="30")", "",
                    "is drawn at 40 x 30, the manifest wants 40 x 20"},
        RefusedCase{"NoSize", entry(40, 20), "", "", "declares no size"},
        RefusedCase{"NotSvg", entry(40, 20), R"(width="40" height="20")", "<unclosed",
                    "cannot read the SVG"},
        RefusedCase{"NothingDrawn", entry(40, 20), R"(width="40" height="20")",
                    R"(<use xlink:href="shared/missing.svg#gone"/>)", "draws nothing"},
        RefusedCase{"SignOutsideItsBox", entry(60, 60, R"(, "sign": [0, 0, 30, 30])"),
                    R"(width="60" height="60")", kSign, "outside the manifest's sign box"},
        RefusedCase{"SignBoxWithoutSign", entry(60, 60, R"(, "sign": [0, 0, 50, 50])"),
                    R"(width="60" height="60")", "", "has no element with the id \"sign\""},
        RefusedCase{"SignWithoutBox", entry(60, 60), R"(width="60" height="60")", kSign,
                    "the manifest gives it no sign box"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(AssetgenPicture, ASignInsideItsBoxIsAccepted) {
    const ScratchDir dir;
    const Drawn drawn = drawOne(dir, entry(60, 60, R"(, "sign": [5, 5, 40, 20])"),
                                R"(width="60" height="60")", kSign);
    EXPECT_TRUE(drawn.error.empty()) << drawn.error;
    // The sign has no fill, which SVG draws as black, so the alpha alone shows that it was drawn.
    EXPECT_EQ(drawn.image.at(20, 15).a, 255);
}

TEST(AssetgenPicture, BuildGeneratesTheFixturePicturesAtTheirSizes) {
    // The build passes this path in as a macro, and the pictures must have been generated there
    // beforehand.
    const std::filesystem::path root = EMBERVALE_TEST_ASSETS;
    const struct {
        const char* file;
        int width;
        int height;
    } fixtures[] = {{"box.png", 100, 50},
                    {"dot.png", 20, 20},
                    {"popup.png", 720, 560},
                    {"bg.png", 1024, 768},
                    {"nested/deep/icon.png", 32, 32}};
    for (const auto& f : fixtures) {
        const Image image = loadImage(root / f.file);
        EXPECT_EQ(image.width, f.width) << f.file;
        EXPECT_EQ(image.height, f.height) << f.file;
    }
    EXPECT_EQ(loadImage(root / "dot.png").at(10, 10), kRed) << "the shared symbol is drawn";
}

// The Chinese layer of a shared symbol: the picture shows the English one, its Chinese drawing
// beside it ("zh/p.png") the Chinese one; a picture of a symbol without layers has no Chinese
// drawing.
TEST(AssetgenPicture, APictureWithAChineseLayerIsDrawnInBothLanguages) {
    const ScratchDir dir;
    // Both layers of "sign" fill the same square, so one pixel tells which was drawn: red for
    // English, blue for Chinese. The Chinese layer is hidden in the file itself, so a plain
    // drawing shows only the English one.
    assettest::writeText(
        dir / "art/shared/lib.svg",
        std::string(kSvgHead) + R"(width="10" height="10"><defs>)" +
            R"(<symbol id="sign" viewBox="0 0 10 10">)" +
            R"(<rect class="lang-en" width="10" height="10" fill="#ff0000"/>)" +
            R"(<rect class="lang-zh" display="none" width="10" height="10" fill="#0000ff"/>)" +
            R"(</symbol><symbol id="plain" viewBox="0 0 10 10">)" +
            R"(<rect width="10" height="10" fill="#ff0000"/></symbol></defs></svg>)");
    // The helper writes only p.svg, and the generator refuses a manifest whose picture has no SVG,
    // so the second one is written here.
    assettest::writeText(
        dir / "art/q.svg",
        std::string(kSvgHead) + R"(width="10" height="10">)" +
            R"(<use xlink:href="shared/lib.svg#plain" width="10" height="10"/></svg>)");
    // Two entries joined by a comma fit because the helper puts the text between the list's
    // brackets unchanged.
    const std::string both = entry(10, 10) + R"(, {"file": "q.png", "width": 10, "height": 10})";
    const Drawn drawn =
        drawOne(dir, both, R"(width="10" height="10")",
                R"(<use xlink:href="shared/lib.svg#sign" width="10" height="10"/>)");
    ASSERT_TRUE(drawn.error.empty()) << drawn.error;
    EXPECT_EQ(drawn.image.at(5, 5), kRed);
    EXPECT_EQ(loadImage(dir / "out" / "zh" / "p.png").at(5, 5), kBlue);
    EXPECT_EQ(loadImage(dir / "out" / "q.png").at(5, 5), kRed);
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "zh" / "q.png"));
    // The copy the Chinese drawings came from does not stay in the content.
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / ".art-zh"));
}
