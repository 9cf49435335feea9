#pragma once
// GameUI: the gameplay HUD's switch between the walking controls and the driving controls.
// The vehicle kit calls waitUIEnable when the hero gets into a vehicle and waitUIDisable when
// he gets out; the driving controls appear 3 s of game time after getting in, the walking
// controls 2 s after getting out. The two delayed switches are independent timers: an
// earlier one still fires when the opposite one is asked for.
//
// The map, tachometer and vehicle read-out records are scene data the HUD keeps for the
// scene; only `vehicleControl` and `playerControl` are switched.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "kits/vehicle/driving_hud.h"

namespace engine::render {
class Camera;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace kits::vehicle {
class AIVehicle;
}

namespace game::frontend {

class GameUI : public engine::Component, public kits::vehicle::DrivingHud {
  public:
    struct Panels {
        engine::Ref<engine::GameObject> tachometer;
        engine::Ref<engine::GameObject> miniMap;
        engine::Ref<engine::GameObject> bigMap;
        engine::Ref<engine::GameObject> vehicleControl;
        engine::Ref<engine::GameObject> playerControl;
    };
    struct MapUI {
        engine::Ref<engine::GameObject> playerIcon;
        engine::Ref<engine::render::Camera> miniMapView;
        engine::Ref<engine::render::Camera> bigMapView;
        engine::Ref<engine::GameObject> mapPlane;
    };
    struct VehicleUI {
        engine::Ref<engine::ui::Image> tachometerNeedle;
        engine::Ref<engine::ui::Image> barShiftGUI;
        engine::Ref<engine::ui::Text> speedText;
        engine::Ref<engine::ui::Text> gearText;
    };

    inline static engine::Ref<engine::GameObject> instPlayerIcon;

    Panels panels;
    MapUI mapUI;
    VehicleUI vehicleUI;
    // Position nodes, set at start from the traffic manager: the object its player camera
    // follows, and that camera's object.
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> camera;
    int gearst = 0;
    float thisAngle = -150;
    engine::Vec3 curPosBigMap{0};
    engine::Ref<kits::vehicle::AIVehicle> aiVehicle;

    void waitUIEnable() override;
    void waitUIDisable() override;
    void enableUIVehicles();
    void disableUIVehicles();
    void ShowVehicleUI() {}
    void ShowMiniMapUI() {}
    void ShowBigMap(bool /*active*/) {}
    void MapSize(float /*value*/) {}

    void onCreate() override;
    void onStart() override;
};

}  // namespace game::frontend
