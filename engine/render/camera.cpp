/*
 * Turns camera settings and the object's transform into matrices, converts points between world,
 * viewport and screen space, and keeps the World's list of enabled cameras. World points go
 * through the view and projection matrices to the viewport, then through pixelRect() to pixels;
 * the way back is computed from the field of view and the transform's axes, without inverting a
 * matrix. Cameras join the list in onEnable() and leave it in onDisable().
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"

namespace engine::render {
namespace {

// Engine cameras look along +Z; GL view space looks along -Z.
const Mat4 kFlipZ = glm::scale(Mat4(1), Vec3(1, 1, -1));

}  // namespace

void Camera::setFieldOfView(float degrees) {
    // NaN would pass through std::clamp unchanged, so a value that is not finite becomes 60.
    mFov = std::isfinite(degrees) ? std::clamp(degrees, 1.0f, 179.0f) : 60.0f;
}

void Camera::setClipPlanes(float nearClip, float farClip) {
    // Near is settled first because far is checked against it: (5, 2) gives 5 and 6.
    mNear = std::isfinite(nearClip) && nearClip > 0 ? nearClip : 0.01f;
    mFar = std::isfinite(farClip) && farClip > mNear ? farClip : mNear + 1;
}

void Camera::setViewport(ScreenRect v) {
    const float x0 = std::clamp(v.x, 0.0f, 1.0f);
    const float y0 = std::clamp(v.y, 0.0f, 1.0f);
    // The far edges are clamped from the near ones up, so the size is never negative. The part off
    // screen is cut, not shifted: x -0.25 with width 0.5 becomes x 0 with width 0.25.
    const float x1 = std::clamp(v.x + v.width, x0, 1.0f);
    const float y1 = std::clamp(v.y + v.height, y0, 1.0f);
    mViewport = ScreenRect{x0, y0, x1 - x0, y1 - y0};
}

ScreenRect Camera::pixelRect() const {
    const Resolution screen = world().device().screen();
    const auto w = static_cast<float>(screen.width);
    const auto h = static_cast<float>(screen.height);
    return ScreenRect{mViewport.x * w, mViewport.y * h, mViewport.width * w, mViewport.height * h};
}

float Camera::aspect() const {
    const ScreenRect r = pixelRect();
    // An empty rectangle, such as a zero-sized viewport, gives 1 and avoids a division by zero.
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Scale is left out, so a scaled object does not distort its camera's view.
    const Mat4 placement = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    // The flip comes after the inverse: a point 5 units ahead is at z 5 in camera space and -5 in
    // GL view space.
    return kFlipZ * glm::inverse(placement);
}

Mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (mOrthographic)
        return glm::ortho(-mOrthoSize * a, mOrthoSize * a, -mOrthoSize, mOrthoSize, mNear, mFar);
    return glm::perspective(mFov * kDegToRad, a, mNear, mFar);
}

Vec3 Camera::worldToViewportPoint(const Vec3& p) const {
    const Vec4 clip = viewProjectionMatrix() * Vec4(p, 1);
    float w = clip.w;
    // A point in the camera's own plane has no projection; keep it finite.
    if (std::abs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
    const Transform& t = transform();
    // z is the world distance along forward, not the clip depth, so viewportToWorldPoint() can
    // take the result back.
    const float distance = glm::dot(p - t.position(), t.forward());
    return Vec3((clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, distance);
}

Vec3 Camera::viewportToScreenPoint(const Vec3& v) const {
    const ScreenRect r = pixelRect();
    return Vec3(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vec3 Camera::screenToViewportPoint(const Vec3& s) const {
    const ScreenRect r = pixelRect();
    // An empty rectangle has no inverse mapping, so that coordinate becomes 0.
    return Vec3(r.width != 0 ? (s.x - r.x) / r.width : 0,
                r.height != 0 ? (s.y - r.y) / r.height : 0, s.z);
}

Vec3 Camera::worldToScreenPoint(const Vec3& p) const {
    return viewportToScreenPoint(worldToViewportPoint(p));
}

Vec3 Camera::viewportToWorldPoint(const Vec3& v) const {
    // Viewport 0..1 becomes -1..1 around the view's centre, so 0.5 gives no offset.
    const float nx = v.x * 2 - 1;
    const float ny = v.y * 2 - 1;
    float halfHeight = mOrthoSize;
    // In perspective the visible half height grows with distance: at 60 degrees and z 10 it is 10
    // * tan(30°), about 5.77.
    if (!mOrthographic) halfHeight = v.z * std::tan(mFov * kDegToRad * 0.5f);
    const Transform& t = transform();
    return t.position() + t.right() * (nx * halfHeight * aspect()) + t.up() * (ny * halfHeight) +
           t.forward() * v.z;
}

Vec3 Camera::screenToWorldPoint(const Vec3& s) const {
    return viewportToWorldPoint(screenToViewportPoint(s));
}

Ray Camera::viewportPointToRay(Vec2 v) const {
    const Vec3 nearPoint = viewportToWorldPoint(Vec3(v, mNear));
    // Orthographic rays are parallel, so they differ only in origin; perspective rays fan out from
    // the camera's position.
    if (mOrthographic) return Ray{nearPoint, transform().forward()};
    const Vec3 direction = nearPoint - transform().position();
    return Ray{nearPoint, glm::normalize(direction)};
}

Ray Camera::screenPointToRay(Vec2 s) const {
    const Vec3 v = screenToViewportPoint(Vec3(s, 0));
    return viewportPointToRay(Vec2(v.x, v.y));
}

bool Camera::isVisible(const Vec3& min, const Vec3& max) const {
    return frustum().intersects(Bounds{glm::min(min, max), glm::max(min, max)});
}

Camera* Camera::main(World& world) {
    // Looks the list up without creating it, so a world where no camera was ever enabled gives
    // null.
    const Cameras* list = world.system<Cameras>();
    return list ? list->main() : nullptr;
}

const std::vector<Camera*>& Camera::allCameras(World& world) {
    return world.ensureSystem<Cameras>().sorted();
}

void Camera::onEnable() {
    world().ensureSystem<Cameras>().add(*this);
}

void Camera::onDisable() {
    if (Cameras* list = world().system<Cameras>()) list->remove(*this);
}

// ---- the list ----

void Cameras::add(Camera& camera) {
    // Adding a listed camera again changes nothing, which keeps its place in the order.
    for (const Ref<Camera>& c : mCameras)
        if (c.get() == &camera) return;
    mCameras.emplace_back(&camera);
}

void Cameras::remove(Camera& camera) {
    // References whose camera is already gone are dropped in the same pass.
    std::erase_if(mCameras, [&](const Ref<Camera>& c) { return !c || c.get() == &camera; });
}

Camera* Cameras::main() const {
    for (const Ref<Camera>& c : mCameras) {
        Camera* cam = c.get();
        if (cam && cam->isActiveAndEnabled() && cam->gameObject().compareTag("MainCamera"))
            return cam;
    }
    return nullptr;
}

const std::vector<Camera*>& Cameras::sorted() {
    // The returned vector is this shared member, so the next call rewrites what an earlier caller
    // still refers to. The sort below swaps only on a strictly greater depth, which leaves equal
    // depths in list order.
    mSorted.clear();
    for (const Ref<Camera>& c : mCameras)
        if (Camera* cam = c.get(); cam && cam->isActiveAndEnabled()) mSorted.push_back(cam);
    // Stable without the buffer std::stable_sort may allocate: cameras are few.
    for (std::size_t i = 1; i < mSorted.size(); ++i)
        for (std::size_t j = i; j > 0 && mSorted[j - 1]->depth() > mSorted[j]->depth(); --j)
            std::swap(mSorted[j - 1], mSorted[j]);
    return mSorted;
}

}  // namespace engine::render
