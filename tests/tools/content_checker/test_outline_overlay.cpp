/*
 * Draws small scenes with an offscreen backend and checks that the outline overlay can be toggled
 * and that its outlines reach the rendered picture. Every test puts an empty scene on the director
 * and steps frames by hand. The pixel tests add popup layers built from local objects, save a
 * frame as a PNG and read single pixels back, so they judge what was drawn and not just the node
 * tree. The layers must leave the scene before those local objects go out of scope.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include "NPC.h"
#include "PopupLayer.h"
#include "host/game/OutlineOverlay.h"

#include "common/game/game_test_env.h"
#include "engine/director.h"
#include "engine/render_backend.h"

namespace {

using host::OutlineOverlay;

testing_env::EngineTestEnv::Options offscreen() {
    testing_env::EngineTestEnv::Options options;
    options.backend = "offscreen";
    return options;
}

// The colour of one pixel of a saved frame; (x, y) in points from the bottom left.
SDL_Color pixelAt(const std::string& png, int x, int y) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    EXPECT_NE(loaded, nullptr) << png;
    // The expectation above records a failure but does not leave the function, so this return
    // keeps the null surface from being used. The caller then compares against an all-zero colour.
    if (!loaded)
        return {};
    // RGBA32 means the bytes lie in memory as red, green, blue, alpha on any byte order, whatever
    // format the PNG was loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // Surface rows run from the top down while y counts up from the bottom: in a picture 768 high,
    // y = 301 is row 466. The pitch is used for the row offset because rows can be padded. The
    // point must lie inside the picture.
    const int row = rgba->h - 1 - y;
    const auto* pixel = static_cast<const Uint8*>(rgba->pixels) + row * rgba->pitch + x * 4;
    SDL_Color colour{pixel[0], pixel[1], pixel[2], pixel[3]};
    SDL_FreeSurface(rgba);
    return colour;
}

class OutlineOverlayTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so the environment exists before the body
    // starts and outlives the body's local variables.
    testing_env::GameTestEnv env{offscreen()};
};

TEST_F(OutlineOverlayTest, ToggleAddsAndRemovesItsNodeOnTheRunningScene) {
    engine::Scene* scene = env.runEmptyScene();
    env.runFrames(1);
    // The result is the new state: true once the overlay is shown, false once it is gone.
    EXPECT_TRUE(OutlineOverlay::toggle());
    engine::Node* overlay = scene->getChildByTag(OutlineOverlay::kTag);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getZOrder(), OutlineOverlay::kZOrder);
    EXPECT_FALSE(OutlineOverlay::toggle());
    EXPECT_EQ(scene->getChildByTag(OutlineOverlay::kTag), nullptr);
}

TEST_F(OutlineOverlayTest, KeysOfTheHostToggleIt) {
    env.runEmptyScene();
    env.runFrames(1);
    host::KeyHandlerRegistry keys;
    OutlineOverlay::registerKeys(keys);
    // Both keys lead to the same toggle, so F2 shows the overlay and O then hides it.
    EXPECT_TRUE(keys.handle(SDLK_F2));
    EXPECT_TRUE(OutlineOverlay::isShown());
    EXPECT_TRUE(keys.handle(SDLK_o));
    EXPECT_FALSE(OutlineOverlay::isShown());
}

TEST_F(OutlineOverlayTest, AScreenshotShowsTheOutlineAtABoardsEdge) {
    engine::Scene* scene = env.runEmptyScene();
    NPC_State state("", nullptr);
    NPC spot(&state, engine::Rect(200.f, 300.f, 100.f, 80.f), engine::Vec2(250.f, 340.f), 3199999,
             0, false);
    spot.init();
    GameWind base("", &spot, New_Base, 1099999);
    engine::RefPtr<PopupLayer> layer(new PopupLayer(&base));
    // Gives up the creator's reference, which leaves the layer to the RefPtr and, once it is
    // added, to the scene.
    layer->release();
    scene->addChild(layer.get());
    OutlineOverlay::toggle();
    env.runFrames(2);
    const std::string shot = env.writableDir() + "/outline.png";
    ASSERT_TRUE(env.director().getBackend()->saveFrame(shot));

    // The spot's rect starts at (200, 300), so this point is one in from its bottom left corner,
    // on the outline.
    const SDL_Color edge = pixelAt(shot, 201, 301);
    EXPECT_EQ(edge.r, OutlineOverlay::kBoardColour.r);
    EXPECT_EQ(edge.g, OutlineOverlay::kBoardColour.g);
    EXPECT_EQ(edge.b, OutlineOverlay::kBoardColour.b);
    // Inside the board, away from the frame, the scene shows through.
    const SDL_Color inside = pixelAt(shot, 250, 340);
    // (250, 340) is the middle of the rect: 200 + 100 / 2 and 300 + 80 / 2. Only the exact colour
    // 255, 0, 255 fails here.
    EXPECT_FALSE(inside.r == 255 && inside.g == 0 && inside.b == 255);
    // The layer was built on a pointer to the local base, and the scene outlives this body, so the
    // scene must let go of the layer first.
    scene->removeChild(layer.get());
}

// With a close-up open the room beneath takes no taps: only the close-up's boards are drawn.
TEST_F(OutlineOverlayTest, WithACloseUpOpenOnlyItsBoardsAreOutlined) {
    engine::Scene* scene = env.runEmptyScene();
    NPC_State roomState("", nullptr);
    NPC roomSpot(&roomState, engine::Rect(200.f, 300.f, 100.f, 80.f), engine::Vec2(250.f, 340.f),
                 3199998, 0, false);
    roomSpot.init();
    GameWind room("", &roomSpot, New_Base, 1099998);
    engine::RefPtr<PopupLayer> roomLayer(new PopupLayer(&room));
    roomLayer->release();
    scene->addChild(roomLayer.get());
    OutlineOverlay::toggle();
    env.runFrames(2);
    const std::string before = env.writableDir() + "/room.png";
    ASSERT_TRUE(env.director().getBackend()->saveFrame(before));
    // Proves that the room's edge is outlined at first; without this, its absence at the end would
    // show nothing.
    EXPECT_EQ(pixelAt(before, 201, 301).g, OutlineOverlay::kBoardColour.g);

    // The close-up's picture is empty, so its board space starts at the picture's place.
    NPC_State popState("", nullptr);
    NPC popSpot(&popState, engine::Rect(0.f, 0.f, 60.f, 40.f), engine::Vec2(30.f, 20.f), 3199997, 0,
                false);
    popSpot.init();
    GameWind closeUp("", &popSpot, New_Pop, 1199997);
    engine::RefPtr<PopupLayer> popLayer(new PopupLayer(&closeUp));
    popLayer->release();
    scene->addChild(popLayer.get(), 1);
    env.runFrames(2);
    const std::string after = env.writableDir() + "/close-up.png";
    ASSERT_TRUE(env.director().getBackend()->saveFrame(after));
    // Where the close-up's board space lands in the scene depends on the layer, so the corner is
    // converted to world coordinates instead of being written as fixed numbers.
    const engine::Vec2 corner = popLayer->getPopBase()->convertToWorldSpace(engine::Vec2(1.f, 1.f));
    const SDL_Color popEdge =
        pixelAt(after, static_cast<int>(corner.x), static_cast<int>(corner.y));
    EXPECT_EQ(popEdge.r, OutlineOverlay::kBoardColour.r);
    EXPECT_EQ(popEdge.g, OutlineOverlay::kBoardColour.g);
    const SDL_Color roomEdge = pixelAt(after, 201, 301);
    EXPECT_FALSE(roomEdge.r == 255 && roomEdge.g == 0 && roomEdge.b == 255);
    scene->removeChild(popLayer.get());
    scene->removeChild(roomLayer.get());
}

}  // namespace
