/*
 * Verifies how a layer turns raw touches into gestures, using a fake clock and a subclass that
 * records each gesture as text. A touch-down reports began, or double when it closely follows the
 * previous touch-down in time and place; a release reports a click if it stayed near its own
 * touch-down, and then ended. Since pairing depends on earlier touches, tests advance the clock by
 * several seconds to separate cases and empty the recording between steps. The last test checks
 * the time text that the layer produces and logs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "KroLayer.h"
#include "common/game/game_test_env.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/touch.h"

namespace {

using engine::Vec2;

// Records every gesture as "name x,y" so sequences can be compared whole.
class RecordingLayer : public KroLayer {
  public:
    std::vector<std::string> events;
    void kroClick(Vec2 p) override { record("click", p); }
    void kroDoubleClickDown(Vec2 p) override { record("double", p); }
    void kroTouchesBegan(Vec2 p) override { record("began", p); }
    void kroTouchesMoved(Vec2 p) override { record("moved", p); }
    void kroTouchesEnded(Vec2 p) override { record("ended", p); }

  private:
    void record(const char* name, Vec2 p) {
        events.push_back(std::string(name) + " " + whole(p.x) + "," + whole(p.y));
    }
    // Whole points, or "far" for what no int can hold.
    static std::string whole(float v) {
        // Converting a float beyond the int range is undefined, and 1e9 is below the int maximum
        // of about 2.1e9. NaN fails the comparison and so also becomes "far". The cast drops the
        // fraction, so 280.1 is recorded as 280.
        return std::fabs(v) < 1e9f ? std::to_string(static_cast<int>(v)) : "far";
    }
};

class KroLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Scene* scene = env.runEmptyScene();
        layer = new RecordingLayer();
        scene->addChild(layer);
        // The scene now owns the layer, and the raw pointer stays usable as long as the scene
        // keeps it.
        layer->release();
    }
    // A tap of one frame at `down` released at `up`.
    void tap(Vec2 down, Vec2 up) {
        env.touchDown(down);
        env.touchUp(up);
    }
    // Returns the events so far and leaves the list empty, so the next call sees only what came
    // after.
    std::vector<std::string> take() { return std::exchange(layer->events, {}); }

    testing_env::GameTestEnv env{"presentation"};
    RecordingLayer* layer = nullptr;
};

struct ClickCase {
    // Offset of the release from the touch-down.
    float dx;
    float dy;
    bool click;
};

TEST_F(KroLayerTest, ClickNeedsReleaseWithinNineteenWholePointsPerAxis) {
    // The offset is cut to whole points before the comparison: 19.9 counts as 19 and is a click,
    // 20 is not. Each axis is judged alone, so -19.5 by 19.5 is still a click although the
    // straight distance is about 27.6.
    const ClickCase cases[] = {
        {19.9f, 0.f, true},  {20.f, 0.f, false},    {0.f, -19.9f, true},
        {0.f, -20.f, false}, {-19.5f, 19.5f, true}, {25.f, 25.f, false},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        // Far enough apart in time that no touch-down pairs with the last one.
        env.clock().advance(5.0);
        tap({300.f, 300.f}, {300.f + c.dx, 300.f + c.dy});
        const std::vector<std::string> events = take();
        // Guards the front and index accesses below, which need at least the began and ended
        // events.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events.front(), "began 300,300");
        EXPECT_EQ(events.size(), c.click ? 3u : 2u);
        if (c.click) {
            // rfind with position 0 can only match at the start, so a result of 0 means the text
            // begins with this word. The exact point is left out because it varies by case.
            EXPECT_EQ(events[1].rfind("click ", 0), 0u) << events[1];
        }
        // The release always ends the sequence, after any click.
        EXPECT_EQ(events.back().rfind("ended ", 0), 0u) << events.back();
    }
}

TEST_F(KroLayerTest, AbsurdCoordinatesAreNeverAClickNorADoubleClick) {
    // Releases (and second downs) so far away that the distance overflows an int, or is no
    // number at all, count as far: no click and no double click.
    const float absurd[] = {1e9f,
                            -1e9f,
                            3e38f,
                            -3e38f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float far : absurd) {
        SCOPED_TRACE(std::to_string(far));
        env.clock().advance(5.0);
        tap({300.f, 300.f}, {far, 300.f});
        std::vector<std::string> events = take();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events.front(), "began 300,300");

        // An ordinary tap first, with no clock step after it. The second touch-down is then close
        // enough in time, and only its distance can rule out a double click.
        env.clock().advance(5.0);
        tap({300.f, 300.f}, {300.f, 300.f});
        take();
        env.touchDown({300.f, far});
        events = take();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front().rfind("began ", 0), 0u) << events.front();
        for (const std::string& e : events)
            EXPECT_EQ(e.rfind("double ", 0), std::string::npos) << e;
        // Lifts the finger so the next value starts from a finished touch.
        env.touchUp({300.f, far});
        take();
    }
}

struct DoubleCase {
    // Clock step between the first tap and the second touch-down.
    double seconds;
    float dx;
    bool doubleClick;
};

TEST_F(KroLayerTest, DoubleClickNeedsSecondDownWithin500MsAnd15WholePoints) {
    // Both limits are inclusive: 0.500 s passes and 0.501 s does not. Offsets are cut to whole
    // points, so 15.5 and -15.9 count as 15 and pass, while 16 fails in either direction.
    const DoubleCase cases[] = {
        {0.500, 15.5f, true},  {0.501, 0.f, false},   {0.500, 16.f, false},
        {0.000, -15.9f, true}, {0.200, -16.f, false},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s, " + std::to_string(c.dx));
        env.clock().advance(5.0);
        tap({400.f, 400.f}, {400.f, 400.f});
        take();
        env.clock().advance(c.seconds);
        tap({400.f + c.dx, 400.f}, {400.f + c.dx, 400.f});
        const std::vector<std::string> events = take();
        if (c.doubleClick) {
            // The completing touch raises neither began nor click.
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[0].rfind("double ", 0), 0u);
            EXPECT_EQ(events[1].rfind("ended ", 0), 0u);
        } else {
            // A second tap that misses either limit is a complete click of its own.
            ASSERT_EQ(events.size(), 3u);
            EXPECT_EQ(events[0].rfind("began ", 0), 0u);
            EXPECT_EQ(events[1].rfind("click ", 0), 0u);
        }
    }
}

TEST_F(KroLayerTest, ThreeQuickTapsMakeOneDoubleClickThenStartANewPair) {
    env.clock().advance(5.0);
    for (int i = 0; i < 3; ++i) {
        tap({200.f, 200.f}, {200.f, 200.f});
        env.clock().advance(0.1);
    }
    // The third tap comes only 0.1 s after the second at the same point, yet it raises began. A
    // completed double click uses up its pair, so three taps do not make two double clicks.
    EXPECT_EQ(take(), (std::vector<std::string>{"began 200,200", "click 200,200", "ended 200,200",
                                                "double 200,200", "ended 200,200", "began 200,200",
                                                "click 200,200", "ended 200,200"}));
    // The third tap was a plain touch-down, so a fourth soon after completes a new pair.
    tap({200.f, 200.f}, {200.f, 200.f});
    EXPECT_EQ(take().front(), "double 200,200");
}

TEST_F(KroLayerTest, DoubleClickMeasuresFromPreviousDownEvenAfterADrag) {
    env.clock().advance(5.0);
    env.touchDown({100.f, 100.f});
    env.clock().advance(0.2);
    env.touchMove({300.f, 100.f});
    // Released 400 points from its touch-down, so there is no click. The next touch-down is 5
    // points and 0.4 s from the previous touch-down but 395 points from this release, so the
    // double click below shows that the touch-down is the reference.
    env.touchUp({500.f, 100.f});
    env.clock().advance(0.2);
    env.touchDown({105.f, 100.f});
    env.touchMove({110.f, 100.f});
    env.touchUp({110.f, 100.f});
    EXPECT_EQ(take(),
              (std::vector<std::string>{"began 100,100", "moved 300,100", "ended 500,100",
                                        "double 105,100", "moved 110,100", "ended 110,100"}));
}

TEST_F(KroLayerTest, FollowsOnlyTheFirstTouchOfASet) {
    auto* dispatcher = env.director().getTouchDispatcher();
    const engine::Director& director = env.director();
    // View coordinates: origin at the top left.
    engine::RefPtr<engine::Touch> first(new engine::Touch(1, director.convertToUI({50.f, 60.f})));
    engine::RefPtr<engine::Touch> second(
        new engine::Touch(2, director.convertToUI({700.f, 600.f})));
    // RefPtr holds its own reference, so the one from new is given up here.
    first->release();
    second->release();
    // Both touches arrive in one call, and the second must leave no trace, neither here nor on
    // release.
    dispatcher->dispatch(engine::TouchPhase::Began, {first.get(), second.get()});
    dispatcher->dispatch(engine::TouchPhase::Ended, {first.get(), second.get()});
    EXPECT_EQ(take(), (std::vector<std::string>{"began 50,60", "click 50,60", "ended 50,60"}));
}

TEST_F(KroLayerTest, CancelledTouchRaisesNoGesture) {
    env.clock().advance(5.0);
    env.touchDown({10.f, 10.f});
    take();
    auto* dispatcher = env.director().getTouchDispatcher();
    engine::RefPtr<engine::Touch> touch(
        new engine::Touch(0, env.director().convertToUI({10.f, 10.f})));
    touch->release();
    // A cancelled touch must not even report ended, so code waiting for ended after began cannot
    // count on getting it.
    dispatcher->dispatch(engine::TouchPhase::Cancelled, {touch.get()});
    EXPECT_TRUE(take().empty());
}

TEST_F(KroLayerTest, ReleaseHeardWithoutItsTouchDownIsNoClick) {
    env.clock().advance(5.0);
    // Leaves a remembered touch-down at the very point used below. If a release were compared with
    // that old point alone, it would pass as a click.
    tap({300.f, 300.f}, {300.f, 300.f});
    take();
    // Touch goes off and comes back while a finger is down where the last tap went down.
    env.clock().advance(5.0);
    layer->setTouchEnabled(false);
    // The layer does not hear this touch-down because its touch handling is off, but it does hear
    // the release that follows.
    env.touchDown({300.f, 300.f});
    layer->setTouchEnabled(true);
    env.touchUp({300.f, 300.f});
    EXPECT_EQ(take(), (std::vector<std::string>{"ended 300,300"}));
    // The next whole tap is a click again.
    env.clock().advance(5.0);
    tap({300.f, 300.f}, {300.f, 300.f});
    EXPECT_EQ(take(),
              (std::vector<std::string>{"began 300,300", "click 300,300", "ended 300,300"}));
}

TEST(KroLayerTimeTest, NowWritesLocalTimeWithMillisecondsAndConstructionLogsIt) {
    testing_env::GameTestEnv env{"presentation"};
    env.clock().set(1700000000.123);
    // The text takes 24 bytes, 23 characters and the terminator.
    char buffer[512];
    KroLayer::now(buffer);
    const std::string text(buffer);
    // Only the length, the separators and the milliseconds are compared, because the hour and even
    // the date depend on the time zone of the machine.
    ASSERT_EQ(text.size(), std::strlen("2023-11-14 22:13:20.123"));
    EXPECT_EQ(text.substr(text.size() - 4), ".123");
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[10], ' ');
    EXPECT_EQ(KroLayer::currentTime().seconds, 1700000000);
    EXPECT_EQ(KroLayer::currentTime().millis, 123);

    // The fake clock has not moved, so construction must log exactly the text obtained above.
    engine::RefPtr<KroLayer> layer(KroLayer::create());
    EXPECT_TRUE(env.log().contains(text));
}

}  // namespace
