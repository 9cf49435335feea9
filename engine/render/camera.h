#pragma once
// A camera: what part of the world is seen and where on the screen it shows. It looks along
// its object's forward (+Z) with the object's up as up, through a perspective (vertical field
// of view in degrees) or orthographic projection, into a normalised viewport rectangle of the
// screen (x, y, width, height in 0..1 from the bottom-left), so split screens are two
// cameras with two viewports. Cameras draw in order of depth, lower first.
//
// Screen points are pixels from the bottom-left of the whole screen (world().device()); a
// screen point's z is the distance in front of the camera along its forward, negative for
// points behind it. Matrices follow GL clip conventions (depth -w..w).
//
// The main camera is the first live camera on an object tagged "MainCamera".

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/render/frustum.h"

namespace engine {
class World;
}

namespace engine::render {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 at(float distance) const { return origin + direction * distance; }
};

// x, y, width, height: a viewport in 0..1, or a rectangle in pixels.
struct ScreenRect {
    float x = 0;
    float y = 0;
    float width = 1;
    float height = 1;
    bool operator==(const ScreenRect&) const = default;
};

class Camera : public Component {
  public:
    enum class ClearFlags { Skybox, SolidColour, DepthOnly, Nothing };

    float fieldOfView() const { return mFov; }
    // Degrees, kept within 1..179.
    void setFieldOfView(float degrees);
    float nearClip() const { return mNear; }
    float farClip() const { return mFar; }
    // Kept so that 0 < near < far.
    void setClipPlanes(float nearClip, float farClip);
    bool orthographic() const { return mOrthographic; }
    void setOrthographic(bool on) { mOrthographic = on; }
    // Half the height of the view in world units, for orthographic cameras.
    float orthographicSize() const { return mOrthoSize; }
    void setOrthographicSize(float halfHeight) { mOrthoSize = halfHeight > 0 ? halfHeight : 1; }

    ScreenRect viewport() const { return mViewport; }
    // Clipped to the screen (0..1).
    void setViewport(ScreenRect viewport);
    float depth() const { return mDepth; }
    void setDepth(float depth) { mDepth = depth; }
    std::uint32_t cullingMask() const { return mCullingMask; }
    void setCullingMask(std::uint32_t layers) { mCullingMask = layers; }
    ClearFlags clearFlags() const { return mClearFlags; }
    void setClearFlags(ClearFlags f) { mClearFlags = f; }
    const Vec4& backgroundColour() const { return mBackground; }
    void setBackgroundColour(const Vec4& rgba) { mBackground = rgba; }

    // The viewport in pixels of the current screen.
    ScreenRect pixelRect() const;
    // Width over height of the pixel rectangle.
    float aspect() const;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    Vec3 worldToViewportPoint(const Vec3& world) const;
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // The world point at viewport (x, y) and distance z in front of the camera.
    Vec3 viewportToWorldPoint(const Vec3& viewport) const;
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Vec3 screenToViewportPoint(const Vec3& screen) const;
    Vec3 viewportToScreenPoint(const Vec3& viewport) const;
    // From the near plane, through the point.
    Ray viewportPointToRay(Vec2 viewport) const;
    Ray screenPointToRay(Vec2 screen) const;

    Frustum frustum() const { return Frustum::fromMatrix(viewProjectionMatrix()); }
    // Left, right, bottom, top, near, far; normals point inwards.
    std::array<Vec4, 6> frustumPlanes() const { return frustum().planes(); }
    // Whether any part of the world-space box may be seen.
    bool isVisible(const Vec3& min, const Vec3& max) const;

    // The first live camera on an object tagged "MainCamera", or null.
    static Camera* main(World& world);
    // Every live camera, lowest depth first (equal depths in the order they were enabled).
    static const std::vector<Camera*>& allCameras(World& world);

    void onEnable() override;
    void onDisable() override;

  private:
    float mFov = 60;
    float mNear = 0.3f;
    float mFar = 1000;
    bool mOrthographic = false;
    float mOrthoSize = 5;
    ScreenRect mViewport;
    float mDepth = 0;
    std::uint32_t mCullingMask = 0xffffffffu;
    ClearFlags mClearFlags = ClearFlags::Skybox;
    Vec4 mBackground{0.19f, 0.3f, 0.47f, 1};
};

// The World's list of enabled cameras; cameras join and leave it as they are enabled.
class Cameras : public System {
  public:
    void add(Camera& camera);
    void remove(Camera& camera);
    Camera* main() const;
    const std::vector<Camera*>& sorted();

  private:
    std::vector<Ref<Camera>> mCameras;
    std::vector<Camera*> mSorted;
};

}  // namespace engine::render
