/*
 * Stores position, rotation and scale relative to the parent and works out world values by walking
 * up the parent chain on each call. World-space setters go the other way, converting into the
 * parent's space before storing. Parent and child links are kept on both sides, and setParent and
 * detachFromParent change them together. The chain must stay free of loops, or these walks would
 * not end.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

// Read right to left: scale, then rotate, then move, then the parent's own matrix.
Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = glm::translate(Mat4(1.0f), mLocalPosition) * glm::mat4_cast(mLocalRotation) *
                 glm::scale(Mat4(1.0f), mLocalScale);
    return mParent ? mParent->localToWorldMatrix() * local : local;
}

Vec3 Transform::position() const {
    return mParent ? mParent->transformPoint(mLocalPosition) : mLocalPosition;
}

Quat Transform::rotation() const {
    return mParent ? glm::normalize(mParent->rotation() * mLocalRotation) : mLocalRotation;
}

// Multiplies axis by axis and ignores rotation, so it is not exact when a rotated child sits under
// an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    return mParent ? mParent->lossyScale() * mLocalScale : mLocalScale;
}

void Transform::setPosition(const Vec3& p) {
    mLocalPosition = mParent ? mParent->inverseTransformPoint(p) : p;
    touch();
}

// World rotation is parent times local, so the local one is the inverse of the parent times r.
void Transform::setRotation(const Quat& r) {
    mLocalRotation =
        glm::normalize(mParent ? glm::inverse(mParent->rotation()) * glm::normalize(r) : r);
    touch();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& r) {
    setPosition(p);
    setRotation(r);
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    const Vec3 inParent = mLocalPosition + mLocalRotation * (mLocalScale * local);
    return mParent ? mParent->transformPoint(inParent) : inParent;
}

// Undoes transformPoint in reverse, outermost parent first. With position 1, scale 2 and no
// rotation, local 3 maps to 7, and here (7 - 1) / 2 gives 3 again.
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    const Vec3 inParent = mParent ? mParent->inverseTransformPoint(world) : world;
    const Vec3 unrotated = glm::inverse(mLocalRotation) * (inParent - mLocalPosition);
    // An axis scaled to zero has no inverse; it gives 0 instead of infinity or NaN.
    auto safeDiv = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
    return {safeDiv(unrotated.x, mLocalScale.x), safeDiv(unrotated.y, mLocalScale.y),
            safeDiv(unrotated.z, mLocalScale.z)};
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 dir = target - position();
    // A target at this position gives no direction, so the rotation is left alone.
    if (glm::length(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, worldUp));
}

void Transform::rotate(const Vec3& eulerDegrees, Space relativeTo) {
    const Quat q = fromEulerDegrees(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        setLocalRotation(mLocalRotation * q);
    else
        setRotation(q * rotation());
}

void Transform::rotate(const Vec3& axisDirection, float degrees, Space relativeTo) {
    if (glm::length(axisDirection) < 1e-6f) return;
    const Quat q = angleAxis(degrees, axisDirection);
    if (relativeTo == Space::Self)
        setLocalRotation(mLocalRotation * q);
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(const Vec3& point, const Vec3& axisDirection, float degrees) {
    if (glm::length(axisDirection) < 1e-6f) return;
    const Quat q = angleAxis(degrees, axisDirection);
    // Swings the offset from the point, then the next line turns the object by the same amount, so
    // it keeps the same side towards the point.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::translate(const Vec3& delta, Space relativeTo) {
    // The delta is rotated but not scaled, so the distance moved does not depend on the object's
    // scale.
    setPosition(position() + (relativeTo == Space::Self ? rotation() * delta : delta));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->mParent)
        t = t->mParent;
    return *t;
}

// A transform counts as a child of itself, which lets setParent refuse self-parenting with the
// same test.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->mParent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::detachFromParent() {
    if (!mParent) return;
    auto& siblings = mParent->mChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    mParent = nullptr;
    touch();
}

bool Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == mParent) return true;
    // Parenting to a descendant would close a loop in the chain.
    if (newParent && newParent->isChildOf(*this)) return false;
    // Read before the link changes, as all three depend on the old parent. If worldPositionStays
    // is false, the local values are kept and the object moves with its new parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    detachFromParent();
    mParent = newParent;
    touch();
    if (mParent) mParent->mChildren.push_back(this);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 ps = mParent ? mParent->lossyScale() : Vec3(1);
        auto safeDiv = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
        // World scale 2 under a parent of scale 4 becomes local 0.5.
        mLocalScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                       safeDiv(worldScale.z, ps.z)};
    }
    mOwner.refreshHierarchyActive();
    return true;
}

int Transform::siblingIndex() const {
    if (!mParent) return 0;
    const auto& s = mParent->mChildren;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!mParent) return;
    auto& s = mParent->mChildren;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, so the index counts the other siblings: with three children, 5
    // becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

Transform* Transform::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : mChildren) {
        if (c->gameObject().destroyed() || c->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // If the rest of the path fails under this child, the search goes on to later siblings of
        // the same name.
        if (Transform* t = c->find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

}  // namespace engine
