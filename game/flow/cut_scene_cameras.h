#pragma once
// The cameras a cut scene takes over on the main camera's rig: the follow camera that shows
// the cut scene's target, the orbit camera that follows the hero in play, and the vehicle
// camera. Any of them may be missing; a cut scene then skips that step.

namespace engine {
class GameObject;
}
namespace engine::render {
class Camera;
}
namespace kits::behaviour {
class OrbitCamera;
}
namespace kits::camera {
class SmoothFollow;
}
namespace kits::vehicle {
class VehicleCamera;
}

namespace game::flow {

struct CutSceneCameras {
    explicit CutSceneCameras(engine::GameObject* mainCamera);

    // The follow camera shows `target` and takes over from the orbit camera.
    void follow(engine::GameObject* target);
    // The orbit camera has the hero again.
    void giveBack();

    kits::camera::SmoothFollow* followCamera = nullptr;
    kits::behaviour::OrbitCamera* orbitCamera = nullptr;
    kits::vehicle::VehicleCamera* vehicleCamera = nullptr;
    engine::render::Camera* camera = nullptr;
};

}  // namespace game::flow
