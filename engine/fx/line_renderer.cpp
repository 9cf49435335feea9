#include "engine/fx/line_renderer.h"

#include <cmath>

#include "engine/core/world.h"

namespace engine::fx {

void LineRenderer::setPositionCount(int count) {
    if (count < 0) {
        world().log().warn("LineRenderer on {}: position count {} refused", gameObject().name(),
                           count);
        return;
    }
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
    for (Vec3& p : out)
        p = Vec3(toWorld * Vec4(p, 1.0f));
}

float LineRenderer::widthAt(float t) const {
    return lerp(mStartWidth, mEndWidth, clamp01(t));
}

Vec4 LineRenderer::colourAt(float t) const {
    return glm::mix(mStartColour, mEndColour, clamp01(t));
}

}  // namespace engine::fx
