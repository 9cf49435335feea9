/*
 * Puts the hero into a vehicle, feeds the player's controls to it each frame and sets him down
 * again. Getting in records hero and seat, hides the hero and switches the buttons, the camera and
 * the traffic manager's followed object to the vehicle; leave() turns these back, whether the
 * player asked or the seat vanished. While he drives, the hidden hero is carried along at the
 * seat, and the last seat pose is kept as the place to put him down if the vehicle is lost.
 */
#include "kits/vehicle/vehicle_control.h"

#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/virtual_controls.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "kits/vehicle/ai_vehicle.h"
#include "kits/vehicle/control_mode.h"
#include "kits/vehicle/driving_hud.h"
#include "kits/vehicle/game_bridge.h"
#include "kits/vehicle/seat.h"
#include "kits/vehicle/traffic_manager.h"
#include "kits/vehicle/vehicle_camera.h"
#include "kits/vehicle/vehicle_entry.h"
#include "kits/vehicle/vehicle_physics.h"

namespace kits::vehicle {

using namespace engine;

namespace {

// Null on either side means not part, so a lost vehicle passed to groundBelow excludes nothing.
bool partOf(const GameObject* o, const GameObject* root) {
    return o && root && (o == root || o->transform().isChildOf(root->transform()));
}

// The first solid below `from` that belongs to neither object.
std::optional<Vec3> groundBelow(World& world, const Vec3& from, const GameObject* skipA,
                                const GameObject* skipB) {
    auto* physics = world.system<physics::PhysicsWorld>();
    if (!physics) return std::nullopt;
    std::vector<physics::RaycastHit> hits;
    physics->raycastAll(from, -axis::up, 8.0f, hits, physics::kAllLayers,
                        physics::QueryTriggers::Ignore);
    // The ray often starts inside or above the hero or the vehicle, so one hit would not do: their
    // own colliders are passed over until something else turns up.
    for (const physics::RaycastHit& h : hits)
        if (!partOf(h.gameObject, skipA) && !partOf(h.gameObject, skipB)) return h.point;
    return std::nullopt;
}

GameBridge::Controller* activeController(World& world) {
    GameBridge* bridge = GameBridge::of(world);
    return bridge ? bridge->activeController(world) : nullptr;
}

}  // namespace

int VehicleControl::currentControlMode() {
    const VehicleControl* c = instance.get();
    return c ? c->controlMode : kKeyboard;
}

GameObject* VehicleControl::vehicle() const {
    const Seat* s = mSeat.get();
    return s ? &s->gameObject() : nullptr;
}

void VehicleControl::onCreate() {
    if (instance && instance.get() != this) {
        world().log().warn("VehicleControl on '{}': '{}' already drives, this one stays idle",
                           gameObject().name(), instance->gameObject().name());
        return;
    }
    instance = Ref<VehicleControl>(this);
}

void VehicleControl::onDestroy() {
    if (instance.get() == this) instance.reset();
    // Releasing the seat also clears the class-wide in-car or on-bike flag, which would otherwise
    // stay set with nobody left here to clear it.
    if (Seat* s = mSeat.get()) s->releaseHero();
}

void VehicleControl::setButton(GameObject* button, bool on) {
    if (button) button->setActive(on);
}

// The camera set here wins, then one on the traffic manager's camera object. Null is a normal
// answer, which getIn and leave both test for.
VehicleCamera* VehicleControl::camera() const {
    if (VehicleCamera* c = vehicleCamera.get()) return c;
    const TrafficManager* tm = TrafficManager::instance.get();
    if (const render::Camera* cam = tm ? tm->camera() : nullptr)
        if (auto* c = cam->getComponent<VehicleCamera>()) return c;
    return nullptr;
}

bool VehicleControl::getInVehicle() {
    // The first enabled entry near a vehicle decides: if its getIn refuses, no further entry is
    // tried.
    for (VehicleEntry* entry : world().findComponents<VehicleEntry>())
        if (entry->isActiveAndEnabled() && entry->nearVehicle()) return entry->getIn();
    return false;
}

bool VehicleControl::getIn(GameObject& hero, Seat& seat) {
    // Both refusals come before anything is changed, so a failed attempt leaves hero, seat and
    // vehicle as they were.
    if (driving || seat.occupied()) return false;
    GameObject& car = seat.gameObject();
    mHero = Ref<GameObject>(hero);
    mSeat = Ref<Seat>(seat);
    driving = true;
    seat.driving = true;
    seat.takeHero(hero);
    if (auto* ai = car.getComponent<AIVehicle>()) ai->status = AIVehicle::kPlayerDriven;
    if (auto* physics = car.getComponent<VehiclePhysics>()) {
        physics->setEngineRunning(true);
        physics->drive({});
    }

    // How high the hero's origin stands above the ground, to step out the same way.
    mHeroLift = 0;
    const Vec3 heroAt = hero.transform().position();
    // Must be measured before placeHeroAtSeat moves him. An origin at height 1.0 over ground at
    // 0.1 gives a lift of 0.9, which stepOut adds to the ground it finds; with no ground found the
    // lift stays 0.
    if (auto g = groundBelow(world(), heroAt + axis::up * 0.5f, &hero, &car))
        mHeroLift = heroAt.y - g->y;
    placeHeroAtSeat();
    hero.setActive(false);

    if (auto* hud = getComponent<DrivingHud>()) hud->waitUIEnable();
    setButton(world().findIncludingInactive(getInButtonName), false);
    if (GameBridge::Controller* c = activeController(world())) setButton(c->getOutButton(), true);
    if (TrafficManager* tm = TrafficManager::instance.get())
        tm->cameraTarget = Ref<GameObject>(car);
    if (VehicleCamera* cam = camera()) {
        cam->target = Ref<GameObject>(car);
        cam->setEnabled(true);
        // Needs the target set just above, as snap does nothing without one; it spares the player
        // a glide from the camera's old place.
        cam->snap();
    }
    if (GameBridge* bridge = GameBridge::of(world())) bridge->heroEnteredVehicle(hero, car);
    world().log().info("Vehicle: got into {}", car.name());
    return true;
}

bool VehicleControl::getOutVehicle() {
    if (reentryTimer > 0) {
        world().log().info("Vehicle: getting out waits {:.1f} s more", reentryTimer);
        return false;
    }
    if (!driving) return false;
    if (auto* hud = getComponent<DrivingHud>()) hud->waitUIDisable();
    driving = false;
    // The wait starts on leaving and holds back the next getting out, not the next getting in.
    // With a delay of 2 s, a hero back in a seat after 0.5 s can leave only 1.5 s later.
    reentryTimer = reentryDelay;
    leave();
    return true;
}

// Works with the seat already gone: the vehicle steps are skipped, while the hero, the button and
// the camera are still restored.
void VehicleControl::leave() {
    Seat* seat = mSeat.get();
    GameObject* car = seat ? &seat->gameObject() : nullptr;
    if (seat) {
        seat->driving = false;
        seat->releaseHero();
        if (auto* ai = car->getComponent<AIVehicle>()) ai->status = AIVehicle::kParkedOff;
        if (auto* physics = car->getComponent<VehiclePhysics>()) {
            physics->drive({0, 1, 0});
            physics->setEngineRunning(false);
        }
    }
    // getOutVehicle has cleared this already, but onFrame calls here directly when the seat is
    // lost.
    driving = false;
    GameObject* hero = mHero.get();
    if (hero) stepOut(*hero, car);
    if (GameBridge::Controller* c = activeController(world())) setButton(c->getOutButton(), false);
    if (VehicleCamera* cam = camera()) {
        cam->setEnabled(false);
        cam->target.reset();
    }
    if (TrafficManager* tm = TrafficManager::instance.get())
        tm->cameraTarget = Ref<GameObject>(hero);
    if (GameBridge* bridge = GameBridge::of(world()); bridge && hero && car)
        bridge->heroLeftVehicle(*hero, *car);
    world().log().info("Vehicle: got out of {}", car ? car->name() : std::string("a lost vehicle"));
    // Cleared last, because stepOut still reads the exit offset from the seat.
    mSeat.reset();
    mHero.reset();
}

// Beside the driver's door, or the other side when that is blocked, on the ground.
void VehicleControl::stepOut(GameObject& hero, GameObject* car) {
    // With no vehicle left, the last recorded seat pose is the only place known; a live vehicle
    // replaces both values.
    Vec3 at = mLastSeatPosition;
    Quat facing = mLastSeatRotation;
    if (car) {
        const Transform& t = car->transform();
        const Seat* seat = mSeat.get();
        const Vec3 offset = seat ? seat->exitOffset : Vec3(-1.8f, 0, 0);
        at = t.transformPoint(offset);
        if (auto* physics = world().system<physics::PhysicsWorld>()) {
            // Looks for solids between 0.6 and 1.4 m above the exit point, so low things do not
            // count as blocking. Triggers must be ignored, since the vehicle's own entry volume
            // surrounds the door. When blocked, the offset is mirrored: x -1.8 becomes 1.8.
            std::vector<physics::Collider*> near;
            physics->overlapSphere(at + axis::up * 1.0f, 0.4f, near, physics::kAllLayers,
                                   physics::QueryTriggers::Ignore);
            if (!near.empty()) at = t.transformPoint(Vec3(-offset.x, offset.y, offset.z));
        }
        // Only the level part of the heading is used, so the hero stands upright beside a tilted
        // vehicle; one pointing straight up or down gives no level heading and he gets the
        // identity rotation.
        Vec3 f = t.forward();
        f.y = 0;
        facing = glm::dot(f, f) > 1e-6f ? lookRotation(glm::normalize(f)) : identityRotation();
    }
    // Starting 2.5 m up, the 8 m ray finds ground down to 5.5 m below the exit point. Ground at
    // 0.1 with a lift of 0.9 puts his origin at 1.0; without ground he keeps the exit height.
    if (auto g = groundBelow(world(), at + axis::up * 2.5f, &hero, car)) at.y = g->y + mHeroLift;
    hero.transform().setParent(nullptr);
    hero.transform().setPositionAndRotation(at, facing);
    hero.setActive(true);
}

// Records the seat pose on every call, so once the seat is gone the last values remain for
// stepOut.
void VehicleControl::placeHeroAtSeat() {
    GameObject* hero = mHero.get();
    const Seat* seat = mSeat.get();
    if (!hero || !seat) return;
    const Transform& sit = seat->sitTransform();
    mLastSeatPosition = sit.position();
    mLastSeatRotation = sit.rotation();
    hero->transform().setPositionAndRotation(mLastSeatPosition, mLastSeatRotation);
}

// Gives the pedal in x and the steering in y. The tracker's mode, when there is one, overrides
// controlMode, and an unknown mode counts as keyboard. A missing input system gives zero rather
// than old values.
Vec2 VehicleControl::readControls() const {
    int mode = controlMode;
    if (const auto* tracker = world().system<ControlModeTracker>()) mode = tracker->mode();
    if (mode != kKeyboard && mode != kTouch) mode = kKeyboard;
    if (mode == kTouch) {
        const auto* kit = world().system<input::VirtualControls>();
        if (!kit) return Vec2(0);
        // Holding both buttons cancels out: 1 - 1 = 0; the brake alone gives -1.
        const float pedal = (kit->buttonHeld(accelerateButton) ? 1.0f : 0.0f) -
                            (kit->buttonHeld(brakeButton) ? 1.0f : 0.0f);
        return Vec2(pedal, kit->axis(steerAxis));
    }
    const auto* in = world().system<input::Input>();
    if (!in) return Vec2(0);
    return Vec2(in->findAxis(throttleAxis).value_or(0), in->findAxis(steeringAxis).value_or(0));
}

void VehicleControl::onFrame() {
    if (controlMode != kKeyboard && controlMode != kTouch && !mWarnedMode) {
        world().log().warn("VehicleControl: control mode {} is neither 1 nor 2; driving as 1",
                           controlMode);
        mWarnedMode = true;
    }
    // Runs down before the driving test, so the wait also passes while the hero is on foot.
    reentryTimer = moveTowards(reentryTimer, 0, world().time().deltaTime);
    if (!driving) return;
    Seat* seat = mSeat.get();
    if (!seat) {
        // The vehicle went away under the hero: he is put down where it was.
        leave();
        return;
    }
    if (auto* physics = seat->getComponent<VehiclePhysics>()) {
        const Vec2 c = readControls();
        physics->drivePedal(c.x, c.y);
    }
}

void VehicleControl::onAfterMovement() {
    // Done after movement so that the hero gets the seat's place for this frame, not the one
    // before.
    if (driving) placeHeroAtSeat();
}

}  // namespace kits::vehicle
