#pragma once

#include <functional>
#include <vector>

#include <box2d/box2d.h>

#include "engine/geometry.h"
#include "engine/touch.h"

// Hit-testing and distance helpers over Box2D bodies, and touch-to-GL conversion.
// Only bodies that carry user data take part in the body and fixture searches.
namespace Kro {

// Tolerance of a body: a point nearer than this to one of its shapes touches the body.
using RadiusFunc = std::function<float(b2Body*)>;
// True when a body must be left out of a search.
using SkipFunc = std::function<bool(b2Body*)>;

b2Fixture* whichFixtureContainThePoint(b2Vec2 point, b2World* world, RadiusFunc radius = nullptr,
                                       SkipFunc skip = nullptr);
b2Body* whichBodyContainThePoint(b2Vec2 point, b2World* world, RadiusFunc radius = nullptr,
                                 SkipFunc skip = nullptr);
bool isPointInTheBody(b2Vec2 point, b2Body* body, RadiusFunc radius = nullptr);
std::vector<b2Vec2> getBodyFixtureCeneters(b2Body* body);
bool isAnyFixtureInLine(b2World* world, b2Vec2 from, b2Vec2 to, SkipFunc skip, float step);
bool isAnyFixtureInLine_NearstPos(b2Vec2 origin, float angleDegrees, float length, b2Vec2& out,
                                  std::vector<b2Fixture*> fixtures, float unused);
bool isAnyFixtureInLine2(b2Vec2 from, b2Vec2 to, b2Vec2& out, std::vector<b2Fixture*> fixtures,
                         float unused);
float minDistanceFromShape(const b2Shape* shape, b2Vec2 point, const b2Body* body);
float minDistanceFromPolygon(const b2Vec2* vertices, int count, b2Vec2 point);
float minDistanceFromLineSegment(b2Vec2 a, b2Vec2 b, b2Vec2 point);
float distance(b2Vec2 a, b2Vec2 b);
engine::Vec2 getFirstTouchGLPoint(const engine::TouchSet& touches);
engine::Vec2 kroConvertToLocalPos(engine::Touch* touch);

}  // namespace Kro
