#pragma once
// Position, rotation and scale of a GameObject, local to its parent, with ordered children.
// World values are computed from the parent chain when asked, so they are never stale.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
  public:
    explicit Transform(GameObject& owner) : mOwner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return mOwner; }

    const Vec3& localPosition() const { return mLocalPosition; }
    const Quat& localRotation() const { return mLocalRotation; }
    const Vec3& localScale() const { return mLocalScale; }
    void setLocalPosition(const Vec3& p) {
        mLocalPosition = p;
        touch();
    }
    void setLocalRotation(const Quat& r) {
        mLocalRotation = glm::normalize(r);
        touch();
    }
    void setLocalScale(const Vec3& s) {
        mLocalScale = s;
        touch();
    }
    Vec3 localEulerAngles() const { return toEulerDegrees(mLocalRotation); }
    void setLocalEulerAngles(const Vec3& degrees) {
        mLocalRotation = fromEulerDegrees(degrees);
        touch();
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& r);
    void setPositionAndRotation(const Vec3& p, const Quat& r);
    Vec3 eulerAngles() const { return toEulerDegrees(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(fromEulerDegrees(degrees)); }

    Vec3 forward() const { return rotation() * axis::forward; }
    Vec3 right() const { return rotation() * axis::right; }
    Vec3 up() const { return rotation() * axis::up; }
    // Turns the object so its forward points along `direction`.
    void setForward(const Vec3& direction) { setRotation(lookRotation(direction, axis::up)); }

    void lookAt(const Vec3& target, const Vec3& worldUp = axis::up);
    void lookAt(const Transform& target, const Vec3& worldUp = axis::up) {
        lookAt(target.position(), worldUp);
    }
    // Rotates by Euler angles in degrees, about the object's own axes or the world's.
    void rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
    void rotate(const Vec3& axisDirection, float degrees, Space relativeTo = Space::Self);
    void rotateAround(const Vec3& point, const Vec3& axisDirection, float degrees);
    void translate(const Vec3& delta, Space relativeTo = Space::Self);

    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const {
        return glm::inverse(rotation()) * world;
    }
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    Transform* parent() const { return mParent; }
    Transform& root();
    // Re-parents, keeping the world position and rotation unless told otherwise. A parent
    // that is this transform or one of its descendants is refused (returns false).
    bool setParent(Transform* newParent, bool worldPositionStays = true);
    bool isChildOf(const Transform& ancestor) const;
    std::size_t childCount() const { return mChildren.size(); }
    Transform& child(std::size_t i) const { return *mChildren.at(i); }
    const std::vector<Transform*>& children() const { return mChildren; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // A child by name, or by a path of names ("arm/hand"); null when absent.
    Transform* find(std::string_view path) const;

    // Change stamps: every change of a local value or of the parent takes the next stamp of
    // one process-wide count, so a system that keeps the stamp of its last look can skip the
    // transforms that did not move since (their world pose changes only through a local
    // value of their own or of an ancestor).
    static std::uint64_t latestStamp() { return sLatestStamp; }
    bool changedSince(std::uint64_t stamp) const {
        for (const Transform* t = this; t; t = t->mParent)
            if (t->mStamp > stamp) return true;
        return false;
    }

  private:
    friend class GameObject;
    friend class World;
    void detachFromParent();
    void touch() { mStamp = ++sLatestStamp; }

    // Transforms live on the main thread only.
    static inline std::uint64_t sLatestStamp = 0;

    GameObject& mOwner;
    Vec3 mLocalPosition{0, 0, 0};
    Quat mLocalRotation{1, 0, 0, 0};
    Vec3 mLocalScale{1, 1, 1};
    Transform* mParent = nullptr;
    std::vector<Transform*> mChildren;
    std::uint64_t mStamp = ++sLatestStamp;
};

}  // namespace engine
