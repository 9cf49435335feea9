#pragma once
// The smooth follow camera: on the camera's object, it keeps the camera behind and above its
// target and looking at it, closing on that place smoothly over scaled time (so it stands
// still during a pause). Cut scenes and target shots set its target and switch it on and off.
// The camera's own placement in its rig is kept while it follows and given back when it is
// switched off, so the rig that owned the camera before finds it where it left it. With the
// world's MotionComfort asking for reduced motion it holds its place rigidly instead.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace kits::camera {

class SmoothFollow : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    float distance = 9;        // behind the target, along its flat heading
    float height = 4;          // above its origin
    float lookHeight = 1;      // the point looked at, above its origin
    float followRate = 3;      // 1/s: how fast it closes on its place
    bool snapOnEnable = true;  // a new shot starts on its place, not on a swoop across town

    void setTarget(engine::GameObject* object);
    engine::Vec3 desiredPosition() const;
    void snap();

    void onEnable() override;
    void onDisable() override;
    void onAfterMovement() override;

  private:
    engine::Vec3 mLocalPosition{0, 0, 0};
    engine::Quat mLocalRotation{1, 0, 0, 0};
    bool mSnapped = false;
};

}  // namespace kits::camera
