#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "asset_generator.h"
#include "asset_test_support.h"

using assetgen::Rgba;
using assettest::Image;
using assettest::loadImage;
using assettest::ScratchDir;

namespace {

constexpr Rgba kClear{0, 0, 0, 0};

// Generates one picture from a manifest entry and reads it back.
Image renderOne(const ScratchDir& dir, const std::string& entry) {
    const auto manifest = dir / "manifest.json";
    assettest::writeText(manifest, R"({"pictures": [)" + entry + "]}");
    assetgen::GenerationOptions options;
    options.force = true;
    assetgen::AssetGenerator generator(options);
    const auto report = generator.run(manifest.string(), (dir / "out").string());
    EXPECT_TRUE(report.ok()) << report.error;
    return loadImage(dir / "out" / "p.png");
}

std::string picture(int w, int h, const std::string& extra) {
    return R"({"file": "p.png", "width": )" + std::to_string(w) + R"(, "height": )" +
           std::to_string(h) + ", " + extra + "}";
}

// Pixels that differ between two same-sized images inside the given rectangle.
int differingPixels(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            count += a.at(x, y) == b.at(x, y) ? 0 : 1;
        }
    }
    return count;
}

}  // namespace

struct ShapeCase {
    const char* name;
    int width;
    int height;
    const char* fields;
    Rgba corner;
    struct Probe {
        int x;
        int y;
        Rgba expected;
    } probes[3];
};

TEST(AssetgenPicture, HasTheExactSizeAndTheShapesColours) {
    const Rgba fill{0x30, 0x60, 0xc0, 0xff};
    const Rgba white{0xff, 0xff, 0xff, 0xff};
    const ShapeCase cases[] = {
        {"rect",
         100,
         50,
         R"("color": "#3060c0")",
         fill,
         {{99, 49, fill}, {50, 25, fill}, {0, 49, fill}}},
        {"rect with border",
         100,
         50,
         R"("color": "#3060c0", "border": "#ffffff")",
         white,
         {{2, 25, white}, {3, 25, fill}, {99, 49, white}}},
        {"translucent rect",
         40,
         40,
         R"("color": "#00ff0080")",
         Rgba{0, 0xff, 0, 0x80},
         {{39, 39, Rgba{0, 0xff, 0, 0x80}},
          {20, 20, Rgba{0, 0xff, 0, 0x80}},
          {0, 0, {0, 0xff, 0, 0x80}}}},
        {"frame",
         80,
         60,
         R"("color": "#3060c0", "shape": "frame")",
         fill,
         {{5, 30, fill}, {6, 30, kClear}, {40, 30, kClear}}},
        {"frame with border",
         80,
         60,
         R"("color": "#3060c0", "shape": "frame", "border": "#ffffff")",
         white,
         {{2, 30, white}, {4, 30, fill}, {40, 30, kClear}}},
        {"ellipse",
         64,
         48,
         R"("color": "#3060c0", "shape": "ellipse")",
         kClear,
         {{32, 24, fill}, {63, 47, kClear}, {63, 0, kClear}}},
        {"ellipse with border",
         64,
         48,
         R"("color": "#3060c0", "shape": "ellipse", "border": "#ffffff")",
         kClear,
         {{0, 24, white}, {32, 24, fill}, {0, 0, kClear}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDir dir;
        const Image image = renderOne(dir, picture(c.width, c.height, c.fields));
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        const Rgba corner = image.at(0, 0);
        if (c.corner.a == 0) {
            EXPECT_EQ(corner.a, 0);
        } else {
            EXPECT_EQ(corner, c.corner);
        }
        for (const auto& probe : c.probes) {
            const Rgba got = image.at(probe.x, probe.y);
            if (probe.expected.a == 0) {
                EXPECT_EQ(got.a, 0) << "at " << probe.x << "," << probe.y;
            } else {
                EXPECT_EQ(got, probe.expected) << "at " << probe.x << "," << probe.y;
            }
        }
    }
}

TEST(AssetgenPicture, CaptionIsDrawnNearTheCentreInAContrastingColour) {
    const struct {
        const char* fill;
        bool textShouldBeLighter;
    } fills[] = {{"#203060", true}, {"#f0e0c0", false}};
    for (const auto& f : fills) {
        SCOPED_TRACE(f.fill);
        const ScratchDir dir;
        const std::string colour = std::string(R"("color": ")") + f.fill + "\"";
        const Image plain = renderOne(dir, picture(200, 100, colour));
        const Image captioned = renderOne(dir, picture(200, 100, colour + R"(, "caption": "key")"));
        ASSERT_EQ(captioned.width, 200);
        const int nearCentre = differingPixels(plain, captioned, 50, 25, 150, 75);
        EXPECT_GT(nearCentre, 200);
        EXPECT_EQ(differingPixels(plain, captioned, 0, 0, 200, 10), 0) << "text reached the top";

        const Rgba fill = plain.at(100, 50);
        int lighter = 0;
        int darker = 0;
        for (const Rgba& p : captioned.pixels) {
            const int delta = (p.r + p.g + p.b) - (fill.r + fill.g + fill.b);
            lighter += delta > 0 ? 1 : 0;
            darker += delta < 0 ? 1 : 0;
        }
        EXPECT_GT(f.textShouldBeLighter ? lighter : darker, 200);
        EXPECT_EQ(f.textShouldBeLighter ? darker : lighter, 0);
    }
}

TEST(AssetgenPicture, ExplicitTextColourIsUsed) {
    const ScratchDir dir;
    const Image image = renderOne(
        dir,
        picture(200, 100, R"("color": "#ffffff", "caption": "HELLO", "text_color": "#ff0000")"));
    int red = 0;
    for (const Rgba& p : image.pixels) {
        red += p == Rgba{0xff, 0, 0, 0xff} ? 1 : 0;
    }
    EXPECT_GT(red, 50);
}

TEST(AssetgenPicture, LongCaptionIsShrunkInsideTheBorder) {
    const ScratchDir dir;
    const std::string fields =
        R"("color": "#3060c0", "border": "#ffffff", "caption": "a very long caption that must )"
        R"(wrap onto several lines and shrink to fit this small picture")";
    const Image image = renderOne(dir, picture(160, 60, fields));
    ASSERT_EQ(image.width, 160);
    const Image plain =
        renderOne(dir, picture(160, 60, R"("color": "#3060c0", "border": "#ffffff")"));
    EXPECT_GT(differingPixels(plain, image, 0, 0, 160, 60), 100);
    // The border must stay intact: the text is fitted inside it, not drawn over it.
    for (int x = 0; x < 160; ++x) {
        for (int y : {0, 1, 2, 57, 58, 59}) {
            ASSERT_EQ(image.at(x, y), (Rgba{0xff, 0xff, 0xff, 0xff})) << x << "," << y;
        }
    }
    for (int y = 0; y < 60; ++y) {
        for (int x : {0, 1, 2, 157, 158, 159}) {
            ASSERT_EQ(image.at(x, y), (Rgba{0xff, 0xff, 0xff, 0xff})) << x << "," << y;
        }
    }
}

// Rows of the picture where the caption changed a pixel: one text line is a single band.
std::vector<int> captionRows(const Image& plain, const Image& captioned) {
    std::vector<int> rows;
    for (int y = 0; y < captioned.height; ++y)
        if (differingPixels(plain, captioned, 0, y, captioned.width, y + 1) > 0)
            rows.push_back(y);
    return rows;
}

TEST(AssetgenPicture, ALongWordOnANarrowPictureShrinksInsteadOfBreaking) {
    const ScratchDir dir;
    // Tall and narrow: at the size the height allows, "Doorway" is wider than the picture, so
    // it is drawn smaller on one line instead of being cut into "Door" / "way".
    const Image image =
        renderOne(dir, picture(70, 240, R"("color": "#3060c0", "caption": "Doorway")"));
    const Image plain = renderOne(dir, picture(70, 240, R"("color": "#3060c0")"));
    const std::vector<int> rows = captionRows(plain, image);
    ASSERT_FALSE(rows.empty());
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], rows[i - 1] + 1)
            << "the caption has a gap between lines at row " << rows[i];
    EXPECT_LT(rows.back() - rows.front(), 40) << "more than one line of text";
}

TEST(AssetgenPicture, NonAsciiCaptionIsDrawn) {
    const ScratchDir dir;
    const Image plain = renderOne(dir, picture(120, 60, R"("color": "#203060")"));
    const Image cjk = renderOne(dir, picture(120, 60, R"("color": "#203060", "caption": "钥匙")"));
    EXPECT_GT(differingPixels(plain, cjk, 30, 15, 90, 45), 100);
}

TEST(AssetgenPicture, TinyPictureWithCaptionIsStillWritten) {
    const ScratchDir dir;
    const Image image = renderOne(dir, picture(2, 3, R"("color": "#3060c0", "caption": "tiny")"));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 3);
}

TEST(AssetgenPicture, BuildGeneratesTheFixturePicturesAtTheirSizes) {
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
}
