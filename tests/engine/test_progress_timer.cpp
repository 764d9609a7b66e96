/*
 * Checks the geometry that a progress timer submits for a given percentage, without a GPU. A
 * recording backend keeps the triangles, and the fixture's draw() empties that record, draws the
 * timer with an identity transform and folds the result into one covered area plus the extents of
 * positions and texture coordinates. The tests set type, midpoint, change rate and percentage
 * first, then compare those numbers with values worked out from the picture's size. Bars are
 * judged mainly by their extents, radial sweeps also by area.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "common/engine_test_env.h"
#include "common/png_file.h"
#include "engine/engine.h"

using engine::ProgressTimer;
using engine::Vec2;
using testing_env::EngineTestEnv;

namespace {

// Stands in for a real renderer: frame calls do nothing and texture handles are null, since the
// tests read vertices and never pixels.
class CaptureBackend : public engine::RenderBackend {
  public:
    std::string name() const override { return "capture"; }
    bool init(const engine::Size&, float, const std::string&) override { return true; }
    void beginFrame(const engine::Color4B&) override {}
    void drawTriangles(engine::Texture2D*, const engine::Vertex* v, int, const int* idx,
                       int m) override {
        // Resolves the indices into copied vertices, so the record does not depend on the caller's
        // arrays after the call. An incomplete last triple is skipped.
        for (int i = 0; i + 2 < m; i += 3)
            triangles.push_back({v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]});
    }
    void endFrame() override {}
    void* createTextureHandle(const engine::Image&) override { return nullptr; }
    void destroyTextureHandle(void*) override {}
    std::vector<std::array<engine::Vertex, 3>> triangles;
};

// Half the cross product of two edges; fabs makes the winding order irrelevant. For (0,0), (50,0),
// (50,100) it gives 50 * 100 / 2 = 2500.
float area(const std::array<engine::Vertex, 3>& t) {
    const Vec2 a = t[0].position, b = t[1].position, c = t[2].position;
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.f;
}

class ProgressTimerTest : public ::testing::Test {
  protected:
    // The sides differ, so mixing up width and height changes the expected numbers.
    ProgressTimerTest() {
        timer = ProgressTimer::create(engine::Sprite::create(testing_env::writeSolidPng(
            env.writableDir() + "/bar.png", 200, 100, testing_env::kTransparent)));
    }
    // Draws in the timer's own space and gives the covered area and the vertices' extent.
    struct Coverage {
        // With no triangles the area stays 0 and the extents stay inverted (min 1e9, max -1e9), so
        // extents mean something only after something was drawn.
        float area = 0.f;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        float minU = 1e9f, maxU = -1e9f, minV = 1e9f, maxV = -1e9f;
    };
    Coverage draw() {
        // Tests draw several times; without this, triangles from earlier draws would be counted
        // again.
        backend.triangles.clear();
        timer->draw({&backend, engine::AffineTransform::identity()});
        Coverage c;
        for (const auto& t : backend.triangles) {
            // Areas are summed per triangle, so overlapping triangles count twice and gaps are
            // missing from the sum.
            c.area += area(t);
            for (const auto& v : t) {
                c.minX = std::min(c.minX, v.position.x), c.maxX = std::max(c.maxX, v.position.x);
                c.minY = std::min(c.minY, v.position.y), c.maxY = std::max(c.maxY, v.position.y);
                c.minU = std::min(c.minU, v.uv.x), c.maxU = std::max(c.maxU, v.uv.x);
                c.minV = std::min(c.minV, v.uv.y), c.maxV = std::max(c.maxV, v.uv.y);
            }
        }
        return c;
    }
    // Declared first, so it exists before the constructor body writes the picture and outlives the
    // backend.
    EngineTestEnv env;
    CaptureBackend backend;
    ProgressTimer* timer = nullptr;
};

}  // namespace

TEST_F(ProgressTimerTest, TakesTheSpritesSizeAndClampsThePercentage) {
    EXPECT_EQ(timer->getContentSize(), engine::Size(200.f, 100.f));
    EXPECT_EQ(timer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    const std::vector<std::pair<float, float>> cases = {{-5.f, 0.f}, {42.f, 42.f}, {150.f, 100.f}};
    for (const auto& [given, kept] : cases) {
        timer->setPercentage(given);
        EXPECT_EQ(timer->getPercentage(), kept) << given;
    }
}

TEST_F(ProgressTimerTest, BarFromTheLeftEdgeShowsTheLeftPartOfThePicture) {
    timer->setType(ProgressTimer::Type::Bar);
    // The midpoint is the fraction of the picture that stays fixed while the bar grows; x = 0 pins
    // the left edge.
    timer->setMidpoint({0.f, 0.f});
    // Only the width follows the percentage: 25% of 200 is 50, while the height stays 100.
    timer->setBarChangeRate({1.f, 0.f});
    timer->setPercentage(25.f);
    const Coverage c = draw();
    EXPECT_NEAR(c.minX, 0.f, 1e-3f);
    EXPECT_NEAR(c.maxX, 50.f, 1e-3f);
    EXPECT_NEAR(c.minY, 0.f, 1e-3f);
    EXPECT_NEAR(c.maxY, 100.f, 1e-3f);
    // Together with the extents this shows a filled rectangle: a hole or an overlap would change
    // the sum of 5000.
    EXPECT_NEAR(c.area, 50.f * 100.f, 1e-1f);
    // The visible part of the texture, not the whole picture squeezed.
    EXPECT_NEAR(c.minU, 0.f, 1e-4f);
    EXPECT_NEAR(c.maxU, 0.25f, 1e-4f);
    EXPECT_NEAR(c.minV, 0.f, 1e-4f);
    EXPECT_NEAR(c.maxV, 1.f, 1e-4f);
}

TEST_F(ProgressTimerTest, BarGrowsOutOfTheMidpointAlongTheChangingAxes) {
    timer->setType(ProgressTimer::Type::Bar);
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        float minX, maxX, minY, maxY;
    };
    // Expected ranges in a 200 x 100 picture. Pinned at the right, 25% leaves a width of 50, so x
    // runs from 150 to 200. Around the centre, 50% leaves a height of 50 about y = 50, so y runs
    // from 25 to 75.
    const std::vector<Case> cases = {
        {{1.f, 0.f}, {1.f, 0.f}, 25.f, 150.f, 200.f, 0.f, 100.f},   // from the right edge
        {{0.5f, 0.5f}, {0.f, 1.f}, 50.f, 0.f, 200.f, 25.f, 75.f},   // vertically both ways
        {{0.5f, 0.5f}, {1.f, 1.f}, 50.f, 50.f, 150.f, 25.f, 75.f},  // out of the centre
        {{0.f, 0.f}, {0.f, 0.f}, 10.f, 0.f, 200.f, 0.f, 100.f},     // nothing changes: all shown
    };
    // One timer serves all cases, so each case sets midpoint, rate and percentage to leave nothing
    // over from the one before.
    for (const Case& k : cases) {
        timer->setMidpoint(k.midpoint);
        timer->setBarChangeRate(k.rate);
        timer->setPercentage(k.percent);
        const Coverage c = draw();
        EXPECT_NEAR(c.minX, k.minX, 1e-3f) << k.midpoint.x << "," << k.rate.x;
        EXPECT_NEAR(c.maxX, k.maxX, 1e-3f) << k.midpoint.x << "," << k.rate.x;
        EXPECT_NEAR(c.minY, k.minY, 1e-3f) << k.midpoint.y << "," << k.rate.y;
        EXPECT_NEAR(c.maxY, k.maxY, 1e-3f) << k.midpoint.y << "," << k.rate.y;
    }
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelveOClock) {
    timer->setType(ProgressTimer::Type::Radial);
    timer->setPercentage(25.f);
    const Coverage quarter = draw();
    // A quarter turn from twelve o'clock covers the top-right quarter of the picture.
    EXPECT_NEAR(quarter.minX, 100.f, 1e-3f);
    EXPECT_NEAR(quarter.maxX, 200.f, 1e-3f);
    // The sweep pivots on the centre (100, 50) and y grows upwards, so the top half starts at 50.
    EXPECT_NEAR(quarter.minY, 50.f, 1e-3f);
    EXPECT_NEAR(quarter.maxY, 100.f, 1e-3f);
    EXPECT_NEAR(quarter.area, 200.f * 100.f / 4.f, 1.f);

    // Half and full turns cover the right half and the whole picture.
    timer->setPercentage(50.f);
    const Coverage half = draw();
    EXPECT_NEAR(half.minX, 100.f, 1e-3f);
    EXPECT_NEAR(half.area, 200.f * 100.f / 2.f, 1.f);
    timer->setPercentage(100.f);
    EXPECT_NEAR(draw().area, 200.f * 100.f, 1.f);
}

TEST_F(ProgressTimerTest, RadialSectorStopsAtTheSweepAngle) {
    // A square picture makes the swept area easy to know at eighths of a turn.
    timer = ProgressTimer::create(engine::Sprite::create(testing_env::writeSolidPng(
        env.writableDir() + "/square.png", 100, 100, testing_env::kTransparent)));
    // The timer made above is given no type, so these checks rely on a new timer being radial. At
    // 12.5% the sector is the triangle (50,50), (50,100), (100,100) with area 50 * 50 / 2 = 1250,
    // an eighth of 10000.
    for (float percent : {12.5f, 37.5f, 62.5f, 87.5f}) {
        timer->setPercentage(percent);
        EXPECT_NEAR(draw().area, 100.f * 100.f * percent / 100.f, 1.f) << percent;
    }
    // One eighth ends at the top-right corner: nothing left of twelve o'clock is covered.
    timer->setPercentage(12.5f);
    const Coverage eighth = draw();
    EXPECT_NEAR(eighth.minX, 50.f, 1e-3f);
    EXPECT_NEAR(eighth.minY, 50.f, 1e-3f);
}

TEST_F(ProgressTimerTest, NothingIsDrawnAtZeroOrWithoutAPicture) {
    timer->setPercentage(0.f);
    // The order matters: draw() refills the record before empty() looks at it. The second check
    // also rules out triangles of zero area.
    EXPECT_TRUE(draw().area == 0.f && backend.triangles.empty());
    timer = ProgressTimer::create(engine::Sprite::create());
    // A percentage above zero, so that only the lacking picture can explain an empty result.
    timer->setPercentage(50.f);
    draw();
    EXPECT_TRUE(backend.triangles.empty());
    ProgressTimer* none = ProgressTimer::create(nullptr);
    none->setPercentage(50.f);
    // Drawn directly because draw() uses the fixture's timer. Nothing clears the record here, but
    // the check above has just shown it to be empty.
    none->draw({&backend, engine::AffineTransform::identity()});
    EXPECT_TRUE(backend.triangles.empty());
}
