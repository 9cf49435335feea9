/*
 * Stores the points and look of a line and works out what a renderer needs to draw it. Setters
 * refuse bad input with a warning and keep the old value. shapedPoints builds on worldPositions
 * and adds points for sag and twist, while shadeAt, widthAt and colourAt give the look at a place
 * along the line.
 */
#include "engine/fx/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace engine::fx {

void LineRenderer::setPositionCount(int count) {
    if (count < 0) {
        world().log().warn("LineRenderer on {}: position count {} refused", gameObject().name(),
                           count);
        return;
    }
    // The negative check must come first, since -1 cast to size_t would ask for an enormous list.
    mPositions.resize(static_cast<std::size_t>(count), Vec3(0.0f));
}

Vec3 LineRenderer::position(int index) const {
    if (index < 0 || index >= positionCount()) {
        world().log().warn("LineRenderer on {}: no position {} of {}", gameObject().name(), index,
                           positionCount());
        return Vec3(0.0f);
    }
    return mPositions[static_cast<std::size_t>(index)];
}

void LineRenderer::setPosition(int index, const Vec3& position) {
    if (index < 0 || index >= positionCount()) {
        world().log().warn("LineRenderer on {}: no position {} of {}", gameObject().name(), index,
                           positionCount());
        return;
    }
    mPositions[static_cast<std::size_t>(index)] = position;
}

void LineRenderer::setPositions(std::span<const Vec3> positions) {
    mPositions.assign(positions.begin(), positions.end());
}

bool LineRenderer::refuseWidth(float width) const {
    // NaN and infinity fail isfinite, and zero is accepted. Sag and twist pass through the same
    // test.
    if (std::isfinite(width) && width >= 0) return false;
    world().log().warn("LineRenderer on {}: width {} refused", gameObject().name(), width);
    return true;
}

void LineRenderer::setStartWidth(float width) {
    if (!refuseWidth(width)) mStartWidth = width;
}

void LineRenderer::setEndWidth(float width) {
    if (!refuseWidth(width)) mEndWidth = width;
}

void LineRenderer::setWidth(float width) {
    if (!refuseWidth(width)) mStartWidth = mEndWidth = width;
}

void LineRenderer::worldPositions(std::vector<Vec3>& out) const {
    out.assign(mPositions.begin(), mPositions.end());
    if (mUseWorldSpace) return;
    const Mat4 toWorld = transform().localToWorldMatrix();
    // The w of 1 makes the matrix apply the object's translation as well as its rotation and
    // scale.
    for (Vec3& p : out)
        p = Vec3(toWorld * Vec4(p, 1.0f));
}

void LineRenderer::setSag(float shareOfSpan) {
    if (!refuseWidth(shareOfSpan)) mSag = shareOfSpan;
}

void LineRenderer::setTwist(float metres) {
    if (!refuseWidth(metres)) mTwist = metres;
}

void LineRenderer::shapedPoints(std::vector<Vec3>& out) const {
    worldPositions(out);
    if (out.size() < 2 || (mSag <= 0 && mTwist <= 0)) return;
    // Pieces of half a twist show the bands; a sagging span needs a dozen at least to bend.
    constexpr int kMostPieces = 256;
    const std::size_t spans = out.size() - 1;
    // Spans are taken from last to first, so inserted points only shift those already done and s
    // stays a valid index.
    for (std::size_t s = spans; s-- > 0;) {
        const Vec3 a = out[s], b = out[s + 1];
        const float span = glm::distance(a, b);
        int pieces = mSag > 0 ? 12 : 1;
        // A span of 8 metres with a twist of 0.5 needs 8 / 0.25 = 32 pieces. The cap bounds the
        // points added for a tiny twist.
        if (mTwist > 0)
            pieces = std::max(pieces, static_cast<int>(std::ceil(span / (mTwist * 0.5f))));
        pieces = std::min(pieces, kMostPieces);
        if (pieces < 2) continue;
        // Hung from both ends under its own weight: a parabola is close enough at these sags.
        const auto at = [&](int k) {
            const float t = static_cast<float>(k) / static_cast<float>(pieces);
            // t * (1 - t) peaks at a quarter, so the factor 4 gives the full sag at the middle:
            // 0.1 of a 10 metre span drops 1 metre there, and nothing at the ends.
            return glm::mix(a, b, t) - Vec3(0, 4 * mSag * span * t * (1 - t), 0);
        };
        // Appended, then turned into place after the span's start: iterators taken before
        // the appending would not survive it.
        const auto first = static_cast<std::ptrdiff_t>(out.size());
        for (int k = 1; k < pieces; ++k)
            out.push_back(at(k));
        // With A B C and three pieces between B and C, the list A B C p1 p2 becomes A B p1 p2 C.
        std::rotate(out.begin() + static_cast<std::ptrdiff_t>(s + 1), out.begin() + first,
                    out.end());
    }
}

Vec4 LineRenderer::shadeAt(float t, float metres) const {
    Vec4 c = colourAt(t);
    if (mTwist <= 0) return c;
    // Light on the strand facing out, darker in the groove between two.
    const float band = 0.85f + 0.15f * std::cos(metres / mTwist * 6.2831853f);
    return Vec4(Vec3(c) * band, c.w);
}

float LineRenderer::widthAt(float t) const {
    return lerp(mStartWidth, mEndWidth, clamp01(t));
}

Vec4 LineRenderer::colourAt(float t) const {
    return glm::mix(mStartColour, mEndColour, clamp01(t));
}

}  // namespace engine::fx
