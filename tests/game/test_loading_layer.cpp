#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameRecover.h"
#include "KroStrings.h"
#include "LoadingLayer.h"
#include "Music.h"
#include "PictureResidency.h"
#include "ResourcePathManager.h"
#include "TexturePreLoad.h"
#include "common/game/game_test_env.h"
#include "engine/director.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"

namespace {

class LoadingLayerTest : public ::testing::Test {
  protected:
    // The screen in a running scene, owned by that scene.
    LoadingLayer* show(LoadingIntent intent, int value) {
        engine::Scene* scene = env.runEmptyScene();
        auto* layer = new LoadingLayer(intent, value);
        scene->addChild(layer);
        // The creating reference is dropped only after addChild, when the scene holds its own.
        // Releasing first would destroy the layer before it is attached. The returned pointer
        // stays usable as long as the scene keeps the layer.
        layer->release();
        return layer;
    }
    // Frames until the preloader is idle again (decoding runs in real time).
    void runUntilLoaded() { env.runUntilPreloaded(); }
    // A save naming `baseTag`, with copies of the fixture windows, as a dump leaves it.
    void writeSave(int baseTag) { env.writeRecoverSave(baseTag, "flow/config"); }
    float percentage(LoadingLayer* layer) { return layer->getProgress()->getPercentage(); }

    // GoogleTest constructs a new fixture object for each test, so this environment is set up anew
    // before each body runs.
    testing_env::GameTestEnv env{"flow"};
};

// The checks bracket two moments. The bar is at 0 at 0.45 s and at 100 at 0.55 s, so the fill
// falls between them. The window tag is still -1 at 0.65 s and 1000003 at 0.80 s, so the screen
// leaves in that interval. A tag of -1 stands for no base window yet.
TEST_F(LoadingLayerTest, NothingToLoadFillsAtTheStartAndLeavesSoonAfter) {
    LoadingLayer* layer = show(Loading_MainPage, -1);
    env.runFor(0.45f);
    EXPECT_FLOAT_EQ(percentage(layer), 0.f);
    EXPECT_EQ(layer->getTaskCount(), 0);
    env.runFor(0.1f);
    EXPECT_FLOAT_EQ(percentage(layer), 100.f);
    EXPECT_EQ(TexturePreLoad::getInstance()->getCallBack(), nullptr);
    env.runFor(0.1f);
    EXPECT_EQ(GameDirector::getDirector()->getCurrentBaseGameWindTag(), -1);
    env.runFor(0.15f);
    EXPECT_EQ(GameDirector::getDirector()->getCurrentBaseGameWindTag(), 1000003);
}

// The launch decodes what its first window shows and what lies a step away, no more: without
// a save the start window's, with one the saved window's.
TEST_F(LoadingLayerTest, TheLaunchQueuesThePicturesNearTheWindowItLeadsTo) {
    const std::string start = ResourcePathManager::getManager()->getPath("flow_bg_0.png");
    const std::string saved = ResourcePathManager::getManager()->getPath("flow_bg_1.png");
    LoadingLayer* layer = show(Loading_Start, -1);
    env.runFor(0.5f);
    EXPECT_EQ(TexturePreLoad::getInstance()->getPendingTasks(), std::vector<std::string>{start});
    EXPECT_EQ(layer->getTaskCount(), 1);
    EXPECT_EQ(PictureResidency::picturesForLaunch(), std::vector<std::string>{start});

    writeSave(1000004);
    GameRecover::getRecover()->initRecoverData();
    ASSERT_TRUE(GameRecover::getRecover()->needRecover());
    EXPECT_EQ(PictureResidency::picturesForLaunch(), std::vector<std::string>{saved});
}

// A cache that keeps every picture (as the game once did) makes the launch queue every
// window's background.
TEST_F(LoadingLayerTest, KeepingEveryPictureTheLaunchQueuesEveryBackgroundAtNinePercentEach) {
    engine::Director::getInstance()->getTextureCache()->setKeepsEveryPicture(true);
    LoadingLayer* layer = show(Loading_Start, -1);
    env.runFor(0.5f);
    engine::Director::getInstance()->getTextureCache()->setKeepsEveryPicture(false);
    ASSERT_EQ(layer->getTaskCount(), 10);
    EXPECT_EQ(TexturePreLoad::getInstance()->getPendingTasks(),
              GameLayerFactory::getFactory()->getAllBgFile());
    // No completion can have arrived yet: requests made in a frame are delivered the next.
    EXPECT_FLOAT_EQ(percentage(layer), 0.f);
    for (int left = 9; left >= 0; --left) {
        layer->textureLoaded(left, "NULL-Str");
        EXPECT_FLOAT_EQ(percentage(layer), 9.f * (10 - left)) << left << " left";
    }
}

TEST_F(LoadingLayerTest, TheLaunchRisesInStepsToNinetyThenEndsAtAHundred) {
    LoadingLayer* layer = show(Loading_Start, -1);
    env.runFor(0.5f);
    std::vector<float> seen;
    // The callback samples the bar while the real load runs, so the checks below cover the values
    // on the way and not just the last one.
    env.runUntilPreloaded([&] { seen.push_back(percentage(layer)); });
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 100.f);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Each completion adds 9 %: the value is a whole number of steps (up to float rounding
        // of the division) until the end sets 100 %.
        const float step = seen[i] / 9.f;
        // A value of 27 gives 3 steps and passes, while 30 gives 3.33 and fails. The final 100
        // gives 11.11, which is why it is accepted separately below. The limit of 90 rejects 99,
        // which would also be a whole number of steps.
        const bool wholeSteps = std::fabs(step - std::round(step)) < 1e-3f;
        EXPECT_TRUE(seen[i] == 100.f || (wholeSteps && seen[i] <= 90.f)) << seen[i];
        if (i > 0) {
            EXPECT_GE(seen[i], seen[i - 1]);
        }
    }
    // The sound effects were reloaded from scratch, in their fixed order.
    std::vector<std::string> expected;
    // The expected list is built from the screen's own table, so the comparison proves order and
    // completeness but would follow a changed table. The checks on the first and last names tie
    // its two ends to fixed sounds.
    for (int i = 0; i < LoadingLayer::kEffectSoundCount; ++i)
        expected.push_back(Music::soundPath(LoadingLayer::kEffectSounds[i]));
    std::vector<std::string> preloaded;
    for (const auto& call : env.audio().callsNamed("preloadEffect"))
        preloaded.push_back(call.args.at(0));
    EXPECT_EQ(preloaded, expected);
    EXPECT_EQ(expected.front(), Music::soundPath("bus.wav"));
    EXPECT_EQ(expected.back(), Music::soundPath("ding.wav"));
}

// The launch's pictures decode from the moment the screen is built, on the loader threads with
// the screen's own three pictures, once each: the load 0.5 s later takes the decoded pixels.
// (The game's bars, built while the load runs, decode pictures of their own.)
TEST_F(LoadingLayerTest, TheLaunchDecodesItsPicturesAtOnceAndOnlyOnce) {
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    std::mutex mutex;
    std::map<std::string, int> decodes;
    cache->setDecoder([&](const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex);
        ++decodes[path];
        return engine::Image::load(path);
    });
    const auto decodesOfLaunchPictures = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<int> counts;
        for (const std::string& name : PictureResidency::picturesForLaunch())
            counts.push_back(decodes[engine::TextureCache::fullPathFor(name)]);
        return counts;
    };
    LoadingLayer* layer = show(Loading_Start, -1);
    ASSERT_TRUE(cache->waitUntilDecoded());
    const std::vector<int> once(PictureResidency::picturesForLaunch().size(), 1);
    EXPECT_EQ(decodesOfLaunchPictures(), once) << "before the screen's start";
    constexpr std::size_t kScreenPictures = 3;  // its background, the bar and the bar's border
    EXPECT_EQ(decodes.size(), once.size() + kScreenPictures);
    EXPECT_EQ(layer->getTaskCount(), 0);
    env.runFor(0.5f);
    runUntilLoaded();
    EXPECT_EQ(layer->getTaskCount(), static_cast<int>(once.size()));
    EXPECT_FLOAT_EQ(percentage(layer), 100.f);
    EXPECT_EQ(decodesOfLaunchPictures(), once) << "the load decoded a picture again";
    for (const std::string& picture : PictureResidency::picturesForLaunch())
        EXPECT_NE(cache->textureForKey(picture), nullptr) << picture;
    cache->setDecoder(nullptr);
}

struct EndCase {
    const char* name;
    int savedBase;  // 0: no save
    int expectedWindow;
};

// Joins the shared fixture with a parameter, so the cases can use show() and writeSave()
// unchanged.
class LoadingEndTest : public LoadingLayerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LoadingEndTest, TheLaunchResumesASaveOrStartsANewGame) {
    if (GetParam().savedBase)
        writeSave(GetParam().savedBase);
    show(Loading_Start, -1);
    env.runFor(0.5f);
    runUntilLoaded();
    // The screen stays a moment after its bar is full, so extra time is needed before the window
    // tag is read.
    env.runFor(0.3f);
    EXPECT_EQ(GameDirector::getDirector()->getCurrentBaseGameWindTag(), GetParam().expectedWindow);
    EXPECT_FALSE(GameDirector::getDirector()->isInMainPage());
    EXPECT_EQ(KroStrings::getValue("flowKey"), "Loaded.");
}

// The name field becomes the test's suffix. GoogleTest needs these suffixes to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Launch, LoadingEndTest,
                         ::testing::Values(EndCase{"NoSave", 0, 1000003},
                                           EndCase{"SavePending", 1000004, 1000004},
                                           // A save whose base window is gone: a new game.
                                           EndCase{"SaveWithoutItsWindow", 1000099, 1000003}),
                         [](const auto& info) { return std::string(info.param.name); });

// The intent is a plain int so that a number outside the named intents, such as 7, can be passed.
// When built is false, the screen is expected to have no progress timer, no needle and no
// children.
struct LookCase {
    const char* name;
    int intent;
    int value;
    bool built;
    bool clock;
    bool asserts;
};

class LoadingLookTest : public LoadingLayerTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LoadingLookTest, TheIntentChoosesTheScreen) {
    const LookCase& c = GetParam();
    LoadingLayer* layer = show(static_cast<LoadingIntent>(c.intent), c.value);
    EXPECT_EQ(layer->getProgress() != nullptr, c.built);
    EXPECT_EQ(layer->getNeedle() != nullptr, c.clock);
    EXPECT_EQ(layer->getChildrenCount() > 0, c.built);
    if (c.built && !c.clock) {
        // The outer screen shows the picture only; its bar is hidden.
        EXPECT_FALSE(layer->getProgress()->isVisible());
        EXPECT_EQ(layer->getProgress()->getType(), engine::ProgressTimer::Type::Bar);
    }
    if (c.clock) {
        EXPECT_EQ(layer->getProgress()->getType(), engine::ProgressTimer::Type::Radial);
    }
    // The box is recognised by its full location text. Of the cases below, just the section intent
    // with value -1 expects it, and that screen is still built with its clock.
    EXPECT_EQ(env.messageBoxes().containsText(
                  "jni/../../Classes/LoadingLayer.cpp function:LoadingLayer line:42"),
              c.asserts);
    env.runFor(0.6f);
    runUntilLoaded();
    EXPECT_FALSE(TexturePreLoad::getInstance()->isBusy());
}

INSTANTIATE_TEST_SUITE_P(
    Intents, LoadingLookTest,
    ::testing::Values(LookCase{"Start", Loading_Start, -1, true, false, false},
                      LookCase{"Section", Loading_Section, 2, true, true, false},
                      LookCase{"SectionWithoutValue", Loading_Section, -1, true, true, true},
                      LookCase{"SectionPage", Loading_SectionPage, -1, true, true, false},
                      LookCase{"SeasonPage", Loading_SeasonPage, -1, true, true, false},
                      LookCase{"Unknown", 7, -1, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The needle's end follows a circle of a quarter of the face's width, clockwise from the top. At
// 25 percent it is turned 90 degrees and sits one radius to the right of the centre. At 50 percent
// it is turned 180 degrees and sits one radius below.
TEST_F(LoadingLayerTest, TheNeedleSweepsWithTheClockFace) {
    LoadingLayer* layer = show(Loading_Section, 1);
    engine::ProgressTimer* face = layer->getProgress();
    const float radius = face->getContentSize().width / 4;
    // With a radius of 0 the expected offsets would vanish, and a needle that stays at the centre
    // would pass the position checks.
    ASSERT_GT(radius, 0.f);
    struct Case {
        float percent, degrees, dx, dy;
    };
    for (const Case& c : {Case{25.f, 90.f, radius, 0.f}, Case{50.f, 180.f, 0.f, -radius}}) {
        face->setPercentage(c.percent);
        env.runFrames(1);
        EXPECT_NEAR(layer->getNeedle()->getRotation(), c.degrees, 1e-3f);
        EXPECT_NEAR(layer->getNeedle()->getPositionX(), face->getPositionX() + c.dx, 1e-3f);
        EXPECT_NEAR(layer->getNeedle()->getPositionY(), face->getPositionY() + c.dy, 1e-3f);
    }
}

TEST_F(LoadingLayerTest, AScreenReplacedDuringItsLoadHearsNoMoreReports) {
    show(Loading_Start, -1);
    env.runFor(0.5f);
    // The load must still be under way here, or replacing the scene would prove nothing.
    ASSERT_TRUE(TexturePreLoad::getInstance()->isBusy());
    env.director().replaceScene(engine::Scene::create());
    env.runFrames(2);
    EXPECT_EQ(TexturePreLoad::getInstance()->getCallBack(), nullptr);
    runUntilLoaded();
    // Long enough for a screen that still listened to finish and open its window. The tag staying
    // at -1 shows that it did not.
    env.runFor(0.5f);
    EXPECT_FALSE(TexturePreLoad::getInstance()->isBusy());
    EXPECT_EQ(GameDirector::getDirector()->getCurrentBaseGameWindTag(), -1);
}

}  // namespace
