#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "NPC.h"
#include "PictureResidency.h"
#include "ResourcePathManager.h"
#include "common/game/game_test_env.h"
#include "engine/director.h"
#include "engine/ref.h"
#include "engine/texture_cache.h"

namespace {

using Pictures = std::vector<std::string>;

std::string path(const std::string& name) {
    return ResourcePathManager::getManager()->getPath(name);
}

// A hall with two hotspots: a door to the yard (states "door" and "door_open", the second with
// a sleep picture) and a drawer that opens a close-up. The yard leads back to the hall and on
// to a shed; the shed leads nowhere.
class PictureResidencyTest : public ::testing::Test {
  protected:
    PictureResidencyTest() {
        shed = wind("shed_bg.png", {}, 1000009);
        yard =
            wind("yard_bg.png",
                 {npc({state("gate.png", "", hall), state("gate_open.png", "", shed)})}, 1000008);
        closeUp = wind("drawer_bg.png", {npc({state("key.png", "", nullptr)})}, 1100001, New_Pop);
        hall->pushNPC(
            npc({state("door.png", "", yard), state("door_open.png", "door_off.png", yard)}));
        hall->pushNPC(npc({state("drawer.png", "", closeUp)}));
    }

    GameWind* wind(const std::string& bg, std::vector<NPC*> hotspots, int tag,
                   NewWindType type = New_Base) {
        winds.push_back(std::make_unique<GameWind>(bg, std::move(hotspots), type, tag));
        return winds.back().get();
    }
    NPC_State* state(const std::string& file, const std::string& sleep, GameWind* target) {
        states.push_back(std::make_unique<NPC_State>("", file, sleep, target));
        return states.back().get();
    }
    NPC* npc(std::vector<NPC_State*> hotspotStates) {
        npcs.push_back(std::make_unique<NPC>(hotspotStates, engine::Rect(0, 0, 10, 10),
                                             engine::Vec2(5, 5), 2000000 + int(npcs.size()), 0,
                                             false));
        return npcs.back().get();
    }

    testing_env::GameTestEnv env{"flow"};
    std::vector<std::unique_ptr<GameWind>> winds;
    std::vector<std::unique_ptr<NPC_State>> states;
    std::vector<std::unique_ptr<NPC>> npcs;
    GameWind* hall = wind("hall_bg.png", {}, 1000003);
    GameWind* yard = nullptr;
    GameWind* shed = nullptr;
    GameWind* closeUp = nullptr;
};

TEST_F(PictureResidencyTest, AWindowsPicturesAreItsBackgroundAndItsHotspotsStates) {
    using Hotspots = PictureResidency::Hotspots;
    EXPECT_EQ(PictureResidency::picturesOf(hall, Hotspots::AllStates),
              (Pictures{path("hall_bg.png"), path("door.png"), path("door_open.png"),
                        path("door_off.png"), path("drawer.png")}));
    EXPECT_EQ(PictureResidency::picturesOf(hall, Hotspots::CurrentStates),
              (Pictures{path("hall_bg.png"), path("door.png"), path("drawer.png")}));
    EXPECT_TRUE(PictureResidency::picturesOf(nullptr, Hotspots::AllStates).empty());
}

TEST_F(PictureResidencyTest, TheNeighbourhoodIsTheWindowAndWhereItsHotspotsLead) {
    EXPECT_EQ(PictureResidency::neighbourhoodOf(hall),
              (std::vector<const GameWind*>{hall, yard, closeUp}));
    EXPECT_EQ(PictureResidency::neighbourhoodOf(shed), (std::vector<const GameWind*>{shed}));
}

// The windows on screen with every state, those a step away as they stand now; two steps
// away (the shed from the hall) is not wanted.
TEST_F(PictureResidencyTest, PicturesNearTheScreenComeWindowsOnScreenFirst) {
    EXPECT_EQ(PictureResidency::picturesNear(hall, nullptr),
              (Pictures{path("hall_bg.png"), path("door.png"), path("door_open.png"),
                        path("door_off.png"), path("drawer.png"), path("yard_bg.png"),
                        path("gate.png"), path("drawer_bg.png"), path("key.png")}));
    const Pictures withCloseUp = PictureResidency::picturesNear(hall, closeUp);
    ASSERT_GE(withCloseUp.size(), 2u);
    EXPECT_EQ(withCloseUp[0], path("drawer_bg.png"));
    EXPECT_EQ(withCloseUp[1], path("key.png"));
    EXPECT_EQ(PictureResidency::picturesNear(nullptr, nullptr), Pictures{});
}

// What a window on screen shows stays; what is near it is decoded; what is neither and shown
// by nothing is released, and comes back decoded afresh when asked for.
TEST_F(PictureResidencyTest, KeepingPicturesNearReleasesTheRestAndPrefetchesTheNear) {
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    // Every picture decodes to the same small square; the files need not exist.
    std::atomic<int> decodes{0};
    cache->setDecoder([&decodes](const std::string&) {
        ++decodes;
        engine::Image square;
        square.width = square.height = 4;
        square.rgba.resize(4 * 4 * 4);
        return square;
    });
    engine::RefPtr<engine::Texture2D> shown(cache->addImage(path("shed_bg.png")));
    cache->addImage(path("elsewhere.png"));
    engine::AutoreleasePool::instance().drain();
    decodes = 0;

    PictureResidency::keepPicturesNear(hall, nullptr, PictureResidency::Prefetch::Yes);
    ASSERT_TRUE(cache->waitUntilDecoded());
    EXPECT_EQ(decodes.load(), 9) << "every picture near the hall, once";
    EXPECT_EQ(cache->textureForKey(path("shed_bg.png")), shown.get());
    EXPECT_EQ(cache->textureForKey(path("elsewhere.png")), nullptr);
    ASSERT_NE(cache->addImage(path("gate.png")), nullptr);
    EXPECT_EQ(decodes.load(), 9) << "a prefetched picture was decoded again";
    engine::AutoreleasePool::instance().drain();

    PictureResidency::keepPicturesNear(shed, nullptr, PictureResidency::Prefetch::No);
    EXPECT_EQ(cache->textureForKey(path("gate.png")), nullptr) << "not near the shed";
    EXPECT_EQ(decodes.load(), 9) << "nothing is prefetched when asked not to";
    cache->setDecoder(nullptr);
}

}  // namespace
