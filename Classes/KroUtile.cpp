/*
 * Finds which Box2D fixture or body lies under a point, near it or along a line, and turns engine
 * touches into GL points. Point searches look first for a shape that contains the point and then,
 * if a radius callback is given, for the nearest shape within its body's tolerance. That second
 * pass rests on the distance functions, which break a polygon into its edges. Line queries either
 * sample points through the same search or cast rays at the caller's list of fixtures.
 */
#include "KroUtile.h"

#include <cmath>

#include "GameAssert.h"
#include "engine/director.h"

namespace Kro {

namespace {
// Returned for shapes that cannot be measured, so they never win a nearest search.
constexpr float kUnmeasurableDistance = 10000000.f;
constexpr float kDegreesToRadians = 0.017453292f;

// User data is checked before skip is called, so a skip callback can count on it being set.
bool takesPart(b2Body* body, const SkipFunc& skip) {
    return body->GetUserData().pointer != 0 && !(skip && skip(body));
}

// Returns the first match in list order. Box2D puts new bodies at the head of the list, so of two
// overlapping bodies the later one is found.
b2Fixture* exactHit(b2Vec2 point, b2World* world, const SkipFunc& skip) {
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        if (!takesPart(body, skip))
            continue;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            if (fixture->GetShape()->TestPoint(body->GetTransform(), point))
                return fixture;
        }
    }
    return nullptr;
}

b2Fixture* nearestWithinRadius(b2Vec2 point, b2World* world, const RadiusFunc& radius,
                               const SkipFunc& skip) {
    b2Fixture* best = nullptr;
    float bestDistance = 999999.9f;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        if (!takesPart(body, skip))
            continue;
        const float r = radius(body);
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            const float d = minDistanceFromShape(fixture->GetShape(), point, body);
            // Both tests are strict: a point exactly r away is outside, and on a tie the fixture
            // found first stays. With r = 5, distances of 4, 3 and 3 select the second fixture.
            if (d < r && d < bestDistance) {
                best = fixture;
                bestDistance = d;
            }
        }
    }
    return best;
}

// Fraction along from -> to of the fixture's first hit, or a negative value for a miss.
float rayCastFraction(b2Fixture* fixture, b2Vec2 from, b2Vec2 to) {
    b2RayCastInput input;
    input.p1 = from;
    input.p2 = to;
    // A maximum of 1 ends the ray at p2. Box2D reports no hit on a polygon or circle that already
    // contains p1.
    input.maxFraction = 1.f;
    b2RayCastOutput output;
    if (!fixture || !fixture->RayCast(&output, input, 0))
        return -1.f;
    return output.fraction;
}

b2Vec2 along(b2Vec2 from, b2Vec2 to, float fraction) {
    return from + fraction * (to - from);
}
}  // namespace

b2Fixture* whichFixtureContainThePoint(b2Vec2 point, b2World* world, RadiusFunc radius,
                                       SkipFunc skip) {
    if (!world)
        return nullptr;
    // A shape that contains the point wins over one that is merely within tolerance.
    if (b2Fixture* hit = exactHit(point, world, skip))
        return hit;
    if (!radius)
        return nullptr;
    return nearestWithinRadius(point, world, radius, skip);
}

b2Body* whichBodyContainThePoint(b2Vec2 point, b2World* world, RadiusFunc radius, SkipFunc skip) {
    b2Fixture* fixture =
        whichFixtureContainThePoint(point, world, std::move(radius), std::move(skip));
    return fixture ? fixture->GetBody() : nullptr;
}

bool isPointInTheBody(b2Vec2 point, b2Body* body, RadiusFunc radius) {
    if (!body || body->GetUserData().pointer == 0)
        return false;
    // Containment needs its own pass: polygon distance is measured to the outline, so a point 8
    // inside a large box would fail a tolerance of 5.
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        if (fixture->GetShape()->TestPoint(body->GetTransform(), point))
            return true;
    }
    if (!radius)
        return false;
    const float r = radius(body);
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        if (minDistanceFromShape(fixture->GetShape(), point, body) < r)
            return true;
    }
    return false;
}

std::vector<b2Vec2> getBodyFixtureCeneters(b2Body* body) {
    std::vector<b2Vec2> centres;
    if (!body)
        return centres;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        b2AABB box;
        // The centre is that of the upright world box, not the centroid: a triangle (0,0), (4,0),
        // (0,2) on an unrotated body at the origin gives (2,1).
        fixture->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
        centres.push_back(box.GetCenter());
    }
    return centres;
}

bool isAnyFixtureInLine(b2World* world, b2Vec2 from, b2Vec2 to, SkipFunc skip, float step) {
    const float length =
        std::sqrt((from.x - to.x) * (from.x - to.x) + (from.y - to.y) * (from.y - to.y));
    // A zero length or a step that is not positive would give no direction or no end.
    if (!world || length <= 0.f || !(step > 0.f))
        return false;
    // The step vector points from the end back to the start, which is why the loop subtracts it.
    // For a line from (0,0) to (10,0) with step 3, dx is -3 and count is 3, so x = 3, 6 and 9 are
    // tested. The start and the remainder are not, and a shape thinner than the step can fall
    // between samples.
    const float dx = step * (from.x - to.x) / length;
    const float dy = step * (from.y - to.y) / length;
    const long count = static_cast<long>(length / step);
    b2Vec2 sample = from;
    for (long i = 0; i < count; ++i) {
        sample.x -= dx;
        sample.y -= dy;
        if (whichFixtureContainThePoint(sample, world, nullptr, skip))
            return true;
    }
    return false;
}

bool isAnyFixtureInLine_NearstPos(b2Vec2 origin, float angleDegrees, float length, b2Vec2& out,
                                  std::vector<b2Fixture*> fixtures, float /*unused*/) {
    const b2Vec2 end(origin.x + std::cos(angleDegrees * kDegreesToRadians) * length,
                     origin.y + std::sin(angleDegrees * kDegreesToRadians) * length);
    bool found = false;
    b2Vec2 nearest;
    float nearestSquared = 0.f;
    for (b2Fixture* fixture : fixtures) {
        const float fraction = rayCastFraction(fixture, origin, end);
        if (fraction < 0.f)
            continue;
        const b2Vec2 hit = along(origin, end, fraction);
        const float squared = (hit - origin).LengthSquared();
        // Squared lengths order hits as lengths do, without a root. On a length of 10, fractions
        // 0.5 and 0.3 give 25 and 9, so the second hit is kept.
        if (!found || squared < nearestSquared) {
            found = true;
            nearest = hit;
            nearestSquared = squared;
        }
    }
    if (found)
        out = nearest;
    return found;
}

bool isAnyFixtureInLine2(b2Vec2 from, b2Vec2 to, b2Vec2& out, std::vector<b2Fixture*> fixtures,
                         float /*unused*/) {
    for (b2Fixture* fixture : fixtures) {
        const float fraction = rayCastFraction(fixture, from, to);
        if (fraction < 0.f)
            continue;
        // The first fixture hit in list order decides, even if a later one is nearer to the start.
        out = along(from, to, fraction);
        return true;
    }
    return false;
}

float minDistanceFromShape(const b2Shape* shape, b2Vec2 point, const b2Body* body) {
    if (shape && body && shape->GetType() == b2Shape::e_polygon) {
        const auto* polygon = static_cast<const b2PolygonShape*>(shape);
        // Vertices are stored in body coordinates and must be moved to world coordinates, where
        // the point is.
        b2Vec2 world[b2_maxPolygonVertices];
        for (int i = 0; i < polygon->m_count; ++i)
            world[i] = body->GetWorldPoint(polygon->m_vertices[i]);
        return minDistanceFromPolygon(world, polygon->m_count, point);
    }
    if (shape && body && shape->GetType() == b2Shape::e_circle) {
        // Measured from the body's centre of mass: the circle's offset on the body is ignored.
        return distance(body->GetWorldCenter(), point) - shape->m_radius;
    }
    GameAssert::raise("jni/../../Classes/KroUtile", "minDistanceFromShape", 28);
    return kUnmeasurableDistance;
}

float minDistanceFromPolygon(const b2Vec2* vertices, int count, b2Vec2 point) {
    float best = 100000000.f;
    if (!vertices)
        return best;
    for (int i = 0; i < count; ++i) {
        // The modulo joins the last vertex to the first, closing the outline.
        const float d = minDistanceFromLineSegment(vertices[i], vertices[(i + 1) % count], point);
        if (d < best)
            best = d;
    }
    return best;
}

float minDistanceFromLineSegment(b2Vec2 a, b2Vec2 b, b2Vec2 point) {
    const b2Vec2 ab = b - a;
    const b2Vec2 ap = point - a;
    // The projection of the point on the segment, scaled by the squared length: below 0 it lies
    // before a, above lengthSquared beyond b. For a = (0,0), b = (4,0) and point (1,3), t is 4 of
    // 16, the foot is (1,0) and the distance 3.
    const float t = b2Dot(ab, ap);
    if (t < 0.f)
        return distance(point, a);
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    if (t > lengthSquared)
        return distance(point, b);
    // A segment of zero length has t == 0 == lengthSquared: its one point is the nearest.
    if (lengthSquared <= 0.f)
        return distance(point, a);
    return distance(point, a + (t / lengthSquared) * ab);
}

float distance(b2Vec2 a, b2Vec2 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

engine::Vec2 getFirstTouchGLPoint(const engine::TouchSet& touches) {
    if (touches.empty())
        return {};
    return kroConvertToLocalPos(touches.front());
}

engine::Vec2 kroConvertToLocalPos(engine::Touch* touch) {
    if (!touch)
        return {};
    return engine::Director::getInstance()->convertToGL(touch->getLocationInView());
}

}  // namespace Kro
