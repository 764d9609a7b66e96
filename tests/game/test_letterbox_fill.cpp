/*
 * Checks the bars that fill the window outside the design screen with colours from the edges of a
 * room's picture. A small picture with a different colour on each side goes through edgeStrip
 * directly, through LetterboxFill::create for the bar positions, and through
 * GameScene::fillLetterbox for the whole path. Strips are compared as text, so a failure shows the
 * pixel values.
 */
#include <gtest/gtest.h>

#include "GameScene.h"
#include "LetterboxFill.h"
#include "common/game/game_test_env.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace {

using engine::Color4B;
using engine::Rect;
using Edge = LetterboxFill::Edge;

// A 4 x 3 picture: red left column, blue right column; the middle columns are green at the top
// row and white at the bottom row.
engine::Image edgesPicture() {
    engine::Image image;
    image.width = 4;
    image.height = 3;
    // Four bytes for each of the 12 pixels, row by row from the top.
    image.rgba.resize(4 * 3 * 4);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Grey survives only in the two middle pixels of the middle row, so a strip taken from
            // the inside of the picture would show 128. Columns are tested before rows, which
            // makes the corners red or blue.
            Color4B c{128, 128, 128, 255};
            if (x == 0)
                c = {255, 0, 0, 255};
            else if (x == 3)
                c = {0, 0, 255, 255};
            else if (y == 0)
                c = {0, 255, 0, 255};
            else if (y == 2)
                c = {255, 255, 255, 255};
            // The pixel at x = 3, y = 2 starts at byte (2 * 4 + 3) * 4 = 44.
            const std::size_t at = (static_cast<std::size_t>(y) * 4 + x) * 4;
            image.rgba[at] = c.r;
            image.rgba[at + 1] = c.g;
            image.rgba[at + 2] = c.b;
            image.rgba[at + 3] = c.a;
        }
    }
    return image;
}

// The pixels of a strip as "r,g,b,a r,g,b,a ...".
std::string pixels(const engine::Image& image) {
    std::string out;
    // The bound i + 3 stops before an incomplete last pixel, and an image without pixels gives an
    // empty text.
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        out += (out.empty() ? "" : " ") + std::to_string(image.rgba[i]) + "," +
               std::to_string(image.rgba[i + 1]) + "," + std::to_string(image.rgba[i + 2]) + "," +
               std::to_string(image.rgba[i + 3]);
    }
    return out;
}

TEST(LetterboxFill, EdgeStripsAreThePicturesOutermostColumnsAndRows) {
    const engine::Image picture = edgesPicture();
    const engine::Image left = LetterboxFill::edgeStrip(picture, Edge::Left);
    EXPECT_EQ(left.width, 1);
    EXPECT_EQ(left.height, 3);
    EXPECT_EQ(pixels(left), "255,0,0,255 255,0,0,255 255,0,0,255");
    EXPECT_EQ(pixels(LetterboxFill::edgeStrip(picture, Edge::Right)),
              "0,0,255,255 0,0,255,255 0,0,255,255");
    // The rows run over the full width, so they begin with the red corner and end with the blue
    // one.
    const engine::Image top = LetterboxFill::edgeStrip(picture, Edge::Top);
    EXPECT_EQ(top.width, 4);
    EXPECT_EQ(top.height, 1);
    EXPECT_EQ(pixels(top), "255,0,0,255 0,255,0,255 0,255,0,255 0,0,255,255");
    EXPECT_EQ(pixels(LetterboxFill::edgeStrip(picture, Edge::Bottom)),
              "255,0,0,255 255,255,255,255 255,255,255,255 0,0,255,255");
    // With nothing to copy, the strip is a single opaque black pixel, so a bar still has something
    // to draw.
    EXPECT_EQ(pixels(LetterboxFill::edgeStrip(engine::Image{}, Edge::Left)), "0,0,0,255");
    // A picture loaded as sizes only has a size and no pixels to read.
    engine::Image sizeOnly;
    // The size alone would allow reads from an empty buffer, so edgeStrip has to look at the pixel
    // data as well.
    sizeOnly.width = 4;
    sizeOnly.height = 3;
    EXPECT_EQ(pixels(LetterboxFill::edgeStrip(sizeOnly, Edge::Top)), "0,0,0,255");
}

struct BarCase {
    const char* name;
    // In design coordinates, so the origin goes negative where the window shows more than the
    // design screen.
    Rect visible;
    std::vector<Rect> bars;  // in the order left, right, bottom, top, as far as present
};

class LetterboxFillBars : public testing::TestWithParam<BarCase> {};

TEST_P(LetterboxFillBars, CoverWhatTheWindowShowsOutsideTheDesignScreen) {
    const Rect design(0.f, 0.f, 1024.f, 768.f);
    LetterboxFill* fill = LetterboxFill::create(design, GetParam().visible, edgesPicture());
    // When the window has the design shape there is nothing to cover, and create returns null
    // instead of an empty node. Callers must expect that.
    if (GetParam().bars.empty()) {
        EXPECT_EQ(fill, nullptr);
        return;
    }
    ASSERT_NE(fill, nullptr);
    const auto& children = fill->getChildren();
    // The loop indexes both lists by the same number, so unequal counts must end the test first.
    ASSERT_EQ(children.size(), GetParam().bars.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Rect& want = GetParam().bars[i];
        const Rect got = children[i]->getBoundingBox();
        EXPECT_NEAR(got.origin.x, want.origin.x, 0.01f) << i;
        EXPECT_NEAR(got.origin.y, want.origin.y, 0.01f) << i;
        EXPECT_NEAR(got.size.width, want.size.width, 0.01f) << i;
        EXPECT_NEAR(got.size.height, want.size.height, 0.01f) << i;
    }
}

// The bars reach 2 points under the design screen, where the room's picture covers them.
INSTANTIATE_TEST_SUITE_P(
    Windows, LetterboxFillBars,
    testing::Values(BarCase{"design_shape", Rect(0.f, 0.f, 1024.f, 768.f), {}},
                    BarCase{"wide_1280x800",
                            Rect(-102.4f, 0.f, 1228.8f, 768.f),
                            {Rect(-102.4f, 0.f, 104.4f, 768.f), Rect(1022.f, 0.f, 104.4f, 768.f)}},
                    BarCase{"tall",
                            Rect(0.f, -100.f, 1024.f, 968.f),
                            {Rect(0.f, -100.f, 1024.f, 102.f), Rect(0.f, 766.f, 1024.f, 102.f)}}),
    [](const testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

// A room shown on a 1280 x 800 window: the side bars carry the picture's edge colours.
TEST(LetterboxFill, ARoomOnAWideWindowFillsItsSideBarsWithThePicturesEdges) {
    // The window size is set before the scene is made, because the visible area, and with it the
    // bars, follows from it.
    testing_env::GameTestEnv env{
        testing_env::GameTestEnv::optionsFor("presentation", engine::Size(1280.f, 800.f))};
    GameScene* scene = GameScene::createScene();
    engine::Sprite* picture =
        engine::Sprite::createWithTexture(engine::Texture2D::createWithImage(edgesPicture()));
    scene->fillLetterbox(picture);
    engine::Node* fill = scene->getChildByTag(LetterboxFill::kTag);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->getZOrder(), LetterboxFill::kZOrder);
    ASSERT_EQ(fill->getChildren().size(), 2u);
    // The cast relies on the bars being sprites. Each strip keeps the picture's height of 3
    // pixels, and the sprite is stretched to the height of the bar.
    auto stripOf = [](engine::Node* bar) {
        return pixels(static_cast<engine::Sprite*>(bar)->getTexture()->getImage());
    };
    EXPECT_EQ(stripOf(fill->getChildren()[0]), "255,0,0,255 255,0,0,255 255,0,0,255");
    EXPECT_EQ(stripOf(fill->getChildren()[1]), "0,0,255,255 0,0,255,255 0,0,255,255");
    EXPECT_NEAR(fill->getChildren()[0]->getBoundingBox().origin.x, -102.4f, 0.01f);

    // A new room replaces the fill instead of stacking another.
    scene->fillLetterbox(picture);
    // Counts the children by tag, since getChildByTag hands back one node and would not reveal a
    // second fill.
    int fills = 0;
    for (engine::Node* child : scene->getChildren())
        fills += child->getTag() == LetterboxFill::kTag ? 1 : 0;
    EXPECT_EQ(fills, 1);
}

}  // namespace
