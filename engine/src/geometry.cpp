/*
 * Does the arithmetic of 2D affine transforms: x maps to a*x + c*y + tx, and y to b*x + d*y + ty.
 */
#include "engine/geometry.h"

#include <algorithm>

namespace engine {

// Maps all four corners, because rotation can make any of them the extreme one. A unit square
// turned by 45 degrees gives an upright box about 1.414 wide.
Rect AffineTransform::apply(const Rect& r) const {
    const Vec2 corners[4] = {
        apply(Vec2(r.getMinX(), r.getMinY())),
        apply(Vec2(r.getMaxX(), r.getMinY())),
        apply(Vec2(r.getMinX(), r.getMaxY())),
        apply(Vec2(r.getMaxX(), r.getMaxY())),
    };
    float minX = corners[0].x, maxX = corners[0].x;
    float minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// The result applies this transform first and the parent second. A move by 10 under a parent
// scaled by 2 gives tx 20; the reverse order gives 10.
AffineTransform AffineTransform::concat(const AffineTransform& parent) const {
    const AffineTransform& p = parent;
    AffineTransform out;
    out.a = p.a * a + p.c * b;
    out.b = p.b * a + p.d * b;
    out.c = p.a * c + p.c * d;
    out.d = p.b * c + p.d * d;
    out.tx = p.a * tx + p.c * ty + p.tx;
    out.ty = p.b * tx + p.d * ty + p.ty;
    return out;
}

AffineTransform AffineTransform::invert() const {
    const float det = a * d - b * c;
    // A node scaled to zero has no inverse; answering the identity keeps hit tests finite
    // (they simply miss) instead of spreading infinities through the game's arithmetic.
    if (det == 0.f)
        return identity();
    const float inv = 1.f / det;
    AffineTransform out;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    // With scale 2 and tx 10, det is 4 and tx becomes -5: x 1 maps to 12, and 12 * 0.5 - 5 is 1
    // again.
    out.tx = (c * ty - d * tx) * inv;
    out.ty = (b * tx - a * ty) * inv;
    return out;
}

}  // namespace engine
