/*
 * Checks the geometry helpers that find bodies, fixtures and distances in a Box2D world, and the
 * conversion of touch points. Most tests place a few bodies in a fresh world and query it with
 * points, lines or rays whose answers can be worked out by hand. The world is never stepped, so
 * bodies stay exactly where they were created. Optional callbacks supply a search radius for a
 * body or leave a body out.
 */
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <vector>

#include "KroUtile.h"
#include "common/game/game_test_env.h"

namespace {

// A world of bodies made for one test; bodies are static boxes or circles.
class KroGeometryTest : public ::testing::Test {
  protected:
    // Box2D takes half sizes, so box({5, 0}, 1, 1) covers x from 4 to 6. The body stays static,
    // the default type of a b2BodyDef.
    b2Body* box(b2Vec2 centre, float halfWidth, float halfHeight, bool withUserData = true,
                float angle = 0.f) {
        b2BodyDef def;
        def.position = centre;
        def.angle = angle;
        // The counter is raised before use, so a tag is never zero; zero is what an untagged body
        // keeps.
        if (withUserData)
            def.userData.pointer = ++nextUserData;
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(halfWidth, halfHeight);
        // CreateFixture clones the shape, so the local one may go out of scope.
        body->CreateFixture(&shape, 1.f);
        return body;
    }
    b2Body* circle(b2Vec2 centre, float radius, b2Vec2 offset = {0.f, 0.f}) {
        b2BodyDef def;
        // Box2D works out a centre of mass from the fixtures only for dynamic bodies; for other
        // types it is the body's origin.
        def.type = b2_dynamicBody;
        def.position = centre;
        def.userData.pointer = ++nextUserData;
        b2Body* body = world.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = radius;
        shape.m_p = offset;
        body->CreateFixture(&shape, 1.f);
        return body;
    }

    b2World world{b2Vec2(0.f, 0.f)};
    uintptr_t nextUserData = 0;
};

TEST(KroDistanceTest, SegmentDistanceToNearestPointOrEnd) {
    struct Case {
        b2Vec2 a, b, p;
        float expected;
    };
    // In the first case the point projects inside the segment, giving the height 3. The next two
    // project beyond an end, so the distance to that end counts: 6 - 4 = 2 and 0 - (-1) = 1.
    const Case cases[] = {
        {{0, 0}, {4, 0}, {2, 3}, 3.f},  {{0, 0}, {4, 0}, {6, 0}, 2.f},
        {{0, 0}, {4, 0}, {-1, 0}, 1.f}, {{0, 0}, {0, 0}, {3, 4}, 5.f},
        {{1, 1}, {1, 1}, {1, 1}, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        // A zero-length segment measures to its single point instead of giving NaN.
        EXPECT_FLOAT_EQ(Kro::minDistanceFromLineSegment(c.a, c.b, c.p), c.expected);
    }
    EXPECT_FLOAT_EQ(Kro::distance({0, 0}, {3, 4}), 5.f);
}

TEST(KroDistanceTest, PolygonDistanceIsNearestEdgeAndEmptyPolygonIsFar) {
    // From (-0.5, 1) the closing edge is 0.5 away. Without it the nearest points would be the
    // corners at x = 0, about 1.12 away.
    const b2Vec2 square[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    EXPECT_FLOAT_EQ(Kro::minDistanceFromPolygon(square, 4, {5, 1}), 3.f);
    // The closing edge from the last vertex back to the first counts.
    EXPECT_FLOAT_EQ(Kro::minDistanceFromPolygon(square, 4, {-0.5f, 1}), 0.5f);
    // With no edges to measure, the large starting distance comes back, so an empty polygon can't
    // look near.
    EXPECT_FLOAT_EQ(Kro::minDistanceFromPolygon(square, 0, {5, 1}), 100000000.f);
}

TEST_F(KroGeometryTest, ExactPassFindsPolygonEvenWithRadiusFunction) {
    // The point lies 5 inside the big box, but only 0.1 from the small box beside it: a
    // tolerance search alone would pick the small box.
    b2Body* big = box({0, 0}, 5, 5);
    box({5.6f, 0}, 0.5f, 0.5f);
    // A radius of 50 puts both boxes within tolerance, so only the exact pass can settle the
    // answer for the big one.
    auto radius = [](b2Body*) { return 50.f; };
    b2Fixture* hit = Kro::whichFixtureContainThePoint({0, 0}, &world, radius);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetBody(), big);
    // The point lies on the big box's right face. A body position of x = 0 identifies the big box,
    // as the small one stands at 5.6.
    EXPECT_EQ(Kro::whichBodyContainThePoint({5.f, 0.f}, &world, radius)->GetPosition().x, 0.f);
}

TEST_F(KroGeometryTest, BodiesWithoutUserDataAndSkippedBodiesAreInvisible) {
    b2Body* plain = box({0, 0}, 1, 1, false);
    EXPECT_EQ(Kro::whichBodyContainThePoint({0, 0}, &world), nullptr);
    // The missing user data rules the body out even though the point is at its centre and a radius
    // is given.
    EXPECT_FALSE(Kro::isPointInTheBody({0, 0}, plain, [](b2Body*) { return 10.f; }));

    // Lies exactly over the untagged box, which stays in the world and must still not be returned,
    // here or once the tagged one is skipped.
    b2Body* tagged = box({0, 0}, 1, 1);
    EXPECT_EQ(Kro::whichBodyContainThePoint({0, 0}, &world), tagged);
    auto skipTagged = [tagged](b2Body* b) { return b == tagged; };
    EXPECT_EQ(Kro::whichBodyContainThePoint({0, 0}, &world, nullptr, skipTagged), nullptr);
}

TEST_F(KroGeometryTest, TolerancePassPicksNearestWithinRadius) {
    box({5, 0}, 1, 1);                    // edge at x = 4: distance 4 from the origin
    b2Body* nearer = box({-4, 0}, 1, 1);  // edge at x = -3: distance 3
    auto five = [](b2Body*) { return 5.f; };
    EXPECT_EQ(Kro::whichBodyContainThePoint({0, 0}, &world, five), nearer);
    // Without a radius function only the exact pass runs.
    EXPECT_EQ(Kro::whichBodyContainThePoint({0, 0}, &world), nullptr);
    // A radius that no body is within finds nothing.
    EXPECT_EQ(Kro::whichBodyContainThePoint({0, 0}, &world, [](b2Body*) { return 3.f; }), nullptr);
}

TEST_F(KroGeometryTest, PointInBodyUsesShapesThenTolerance) {
    // Turned by 45 degrees, the corners reach 1.41 along the axes, so (0, 1.3) is inside although
    // an unturned box would end at 1. The point (1.1, 1.1) is about 0.56 from the nearest face:
    // outside the shape but within a radius of 1. For (5, 5) the gap is about 6.07.
    b2Body* body = box({0, 0}, 1, 1, true, 0.785398f);  // a diamond, corners on the axes
    EXPECT_TRUE(Kro::isPointInTheBody({0, 1.3f}, body));
    EXPECT_FALSE(Kro::isPointInTheBody({1.1f, 1.1f}, body));
    EXPECT_TRUE(Kro::isPointInTheBody({1.1f, 1.1f}, body, [](b2Body*) { return 1.f; }));
    EXPECT_FALSE(Kro::isPointInTheBody({5.f, 5.f}, body, [](b2Body*) { return 1.f; }));
}

TEST_F(KroGeometryTest, CircleDistanceIsFromCentreOfMassMinusRadius) {
    b2Body* body = circle({0, 0}, 1.f);
    const b2Shape* shape = body->GetFixtureList()->GetShape();
    // 3 - 1 = 2. Inside the circle the result goes negative, 0.5 - 1 = -0.5, so callers must not
    // take it as an absolute distance.
    EXPECT_FLOAT_EQ(Kro::minDistanceFromShape(shape, {3, 0}, body), 2.f);
    EXPECT_LT(Kro::minDistanceFromShape(shape, {0.5f, 0}, body), 0.f);
}

TEST_F(KroGeometryTest, UnsupportedShapeRaisesAssertionAndIsFar) {
    // The environment collects the assertion's message box, so the test can read its text.
    testing_env::GameTestEnv env;
    b2BodyDef def;
    def.userData.pointer = 1;
    b2Body* body = world.CreateBody(&def);
    b2EdgeShape edge;
    // An edge is neither a polygon nor a circle. The call reports it once and still returns, with
    // a distance too large to win a nearest search.
    edge.SetTwoSided({0, 0}, {1, 0});
    body->CreateFixture(&edge, 0.f);
    EXPECT_FLOAT_EQ(Kro::minDistanceFromShape(body->GetFixtureList()->GetShape(), {0, 0}, body),
                    10000000.f);
    ASSERT_EQ(env.messageBoxes().entries().size(), 1u);
    EXPECT_EQ(env.messageBoxes().entries()[0].text,
              "jni/../../Classes/KroUtile function:minDistanceFromShape line:28");
}

TEST_F(KroGeometryTest, FixtureCentresFollowTheBodyTransform) {
    b2Body* body = box({3, 4}, 1, 2);
    b2CircleShape extra;
    extra.m_radius = 0.5f;
    // The offset is local to the body: (2, 0) on a body at (3, 4) gives the world centre (5, 4).
    extra.m_p = {2, 0};
    body->CreateFixture(&extra, 1.f);
    const std::vector<b2Vec2> centres = Kro::getBodyFixtureCeneters(body);
    ASSERT_EQ(centres.size(), 2u);
    // Box2D prepends fixtures: the circle comes first in the fixture list.
    EXPECT_FLOAT_EQ(centres[0].x, 5.f);
    EXPECT_FLOAT_EQ(centres[1].x, 3.f);
    EXPECT_FLOAT_EQ(centres[1].y, 4.f);
}

TEST_F(KroGeometryTest, LineSamplesEveryStepAndNeverTheStart) {
    // Length 10, step 3: samples at 3, 6 and 9 from the start.
    b2Body* wall = box({9, 0}, 0.2f, 1);
    // The wall covers x from 8.8 to 9.2, so only the sample at 9 meets it.
    EXPECT_TRUE(Kro::isAnyFixtureInLine(&world, {0, 0}, {10, 0}, nullptr, 3.f));
    world.DestroyBody(wall);
    box({10, 0}, 0.2f, 1);  // covers 9.8 .. 10.2: between the last sample and the end
    EXPECT_FALSE(Kro::isAnyFixtureInLine(&world, {0, 0}, {10, 0}, nullptr, 3.f));
    // The box at x = 10 stays in place, so the zero-length line below lies inside a body and still
    // reports nothing.
    box({0, 0}, 0.5f, 0.5f);  // holds only the start point
    EXPECT_FALSE(Kro::isAnyFixtureInLine(&world, {0, 0}, {10, 0}, nullptr, 3.f));
    // No length or no usable step tests nothing.
    EXPECT_FALSE(Kro::isAnyFixtureInLine(&world, {10, 0}, {10, 0}, nullptr, 3.f));
    // A step of zero would never advance along the line, so it has to be turned away before
    // sampling.
    EXPECT_FALSE(Kro::isAnyFixtureInLine(&world, {0, 0}, {10, 0}, nullptr, 0.f));
}

// The angle is in degrees, counter-clockwise from the x axis, so 90 points up. The far box is
// listed first, yet the hit is the lower face of the nearer one, 4 - 1 = 3. On a miss the output
// point keeps its old value.
TEST_F(KroGeometryTest, RayAtAngleReturnsNearestHit) {
    b2Fixture* far = box({0, 8}, 1, 1)->GetFixtureList();
    b2Fixture* nearer = box({0, 4}, 1, 1)->GetFixtureList();
    b2Fixture* beside = box({4, 0}, 1, 1)->GetFixtureList();
    b2Vec2 out(-1, -1);
    ASSERT_TRUE(
        Kro::isAnyFixtureInLine_NearstPos({0, 0}, 90.f, 20.f, out, {far, nearer, beside}, 0));
    EXPECT_NEAR(out.x, 0.f, 1e-4);
    EXPECT_NEAR(out.y, 3.f, 1e-4);
    b2Vec2 untouched(-1, -1);
    EXPECT_FALSE(
        Kro::isAnyFixtureInLine_NearstPos({0, 0}, 180.f, 20.f, untouched, {far, beside}, 0));
    EXPECT_EQ(untouched.x, -1.f);
}

// List order decides here: the far box is listed first, so its near face at 8 - 1 = 7 is returned
// although the other box is hit at 3. A caller who wants the nearest hit must sort the list or use
// the ray version.
TEST_F(KroGeometryTest, SegmentReturnsFirstListedHitNotNearest) {
    b2Fixture* far = box({8, 0}, 1, 1)->GetFixtureList();
    b2Fixture* nearer = box({4, 0}, 1, 1)->GetFixtureList();
    b2Vec2 out;
    ASSERT_TRUE(Kro::isAnyFixtureInLine2({0, 0}, {20, 0}, out, {far, nearer}, 0));
    EXPECT_NEAR(out.x, 7.f, 1e-4);
    b2Vec2 untouched(-1, -1);
    EXPECT_FALSE(Kro::isAnyFixtureInLine2({0, 0}, {0, 20}, untouched, {far, nearer}, 0));
    EXPECT_EQ(untouched.y, -1.f);
}

TEST(KroTouchTest, TouchConvertsFromViewToGl) {
    testing_env::GameTestEnv env;
    engine::RefPtr<engine::Touch> touch(new engine::Touch(0, {100.f, 700.f}));
    // Gives up the reference from new; the RefPtr's own reference keeps the touch alive for the
    // calls below.
    touch->release();
    const engine::Vec2 gl = Kro::kroConvertToLocalPos(touch.get());
    EXPECT_FLOAT_EQ(gl.x, 100.f);
    // The view's y grows downwards and the GL y upwards, so with a height of 768 the result is 768
    // - 700 = 68.
    EXPECT_FLOAT_EQ(gl.y, 68.f);
    EXPECT_EQ(Kro::getFirstTouchGLPoint({touch.get()}), gl);
}

}  // namespace
