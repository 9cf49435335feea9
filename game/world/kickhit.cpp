/*
 * Turns a trigger contact of the kick into a thrown vehicle or a falling walker, chosen by the tag
 * of the collider's object. Vehicles are dealt with at once in throwVehicle. Walkers take two
 * steps: humandummy makes the body loose straight away, and the delayed humandead operation
 * removes it. The walker is handed between these steps through hittedobj, since neither method
 * takes an argument.
 */
#include "game/world/kickhit.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics_world.h"
#include "kits/vehicle/ai_vehicle.h"
#include "kits/vehicle/bike_physics.h"
#include "kits/vehicle/car_physics.h"
#include "kits/vehicle/seat.h"
#include "kits/vehicle/walker_ai.h"

namespace game::world {

using engine::GameObject;
using engine::Vec3;
namespace physics = engine::physics;

namespace {
constexpr float kVehicleMass = 1000;
constexpr float kForwardThrow = 50;
constexpr float kUpThrow = 20;
const Vec3 kThrownCentreOfMass{0, 2, 0};
constexpr float kRemoveWalkerAfter = 5;
constexpr float kRemoveDelay = 1;
// A walker kicked down is shoved off its feet along the kick, so it falls rather than stands.
constexpr float kWalkerShove = 5;
constexpr float kWalkerLift = 2;
constexpr float kWalkerTopple = 6;
}  // namespace

void kickhit::onCreate() {
    defineOperation("humandead", [this] { humandead(); });
}

// The sphere's enabled state doubles as the latch for one throw: throwVehicle switches it off, and
// contacts that still arrive afterwards are ignored. Without a sphere collider there is no latch
// and the contact goes through.
void kickhit::onTriggerEnter(physics::Collider& other) {
    // The kick has already thrown something this step.
    if (auto* sphere = getComponent<physics::SphereCollider>(); sphere && !sphere->enabled())
        return;
    GameObject& o = other.gameObject();
    auto& log = world().log();
    log.info("Collider is{}", o.name());
    if (o.compareTag("Vehicle")) {
        log.info("vehicle is{}", o.name());
        // The vehicle is the body the collider belongs to; traffic hangs under a holder, so
        // the hierarchy's root is not it.
        const physics::RigidBody* body = other.attachedRigidbody();
        // A collider with no rigid body falls back to the top of its hierarchy.
        throwVehicle(body ? body->gameObject() : o.transform().root().gameObject());
    } else if (o.compareTag("Human")) {
        log.info("Human is{}", o.name());
        // Must be set before humandummy, which reads the walker from here and does nothing when it
        // is empty.
        hittedobj = o;
        humandummy();
        invoke("humandead", kRemoveWalkerAfter);
    }
}

void kickhit::throwVehicle(GameObject& root) {
    hittedobj = root;
    world().log().info("hitted obj is{}", root.name());
    auto* body = root.getComponent<physics::RigidBody>();
    // A fixed mass makes vehicles respond alike to the same force, whatever they weighed before.
    if (body) body->setMass(kVehicleMass);
    // The AI and the seats have to let go first, and each part is optional because cars, bikes and
    // traffic carry different components.
    if (auto* ai = root.getComponent<kits::vehicle::AIVehicle>()) {
        ai->speed = 0;
        ai->status = kits::vehicle::AIVehicle::kParkedOff;
    }
    if (auto* seat = root.getComponent<kits::vehicle::CarSeat>()) seat->driving = false;
    if (auto* seat = root.getComponent<kits::vehicle::BikeSeat>()) seat->driving = false;
    if (auto* car = root.getComponent<kits::vehicle::CarPhysics>())
        car->settings.centreOfMassShift = kThrownCentreOfMass;
    if (auto* bike = root.getComponent<kits::vehicle::BikePhysics>())
        bike->settings.centreOfMassShift = kThrownCentreOfMass;
    const engine::Transform& kicker = transform().root();
    // With the default hitforce of 100000 this is 5,000,000 forward and 2,000,000 up, a push about
    // 22 degrees above the kicker's forward direction. The root's axes are used because the kick's
    // own object may be turned differently from the whole body.
    if (body)
        body->addForce(kicker.forward() * hitforce * kForwardThrow +
                       kicker.up() * hitforce * kUpThrow);
    hittedobj.reset();
    // One kick throws one vehicle at most; the sphere has to be enabled again before the next.
    if (auto* sphere = getComponent<physics::SphereCollider>()) sphere->setEnabled(false);
}

void kickhit::humandummy() {
    GameObject* human = hittedobj.get();
    if (!human) return;
    // Off the agent's leash first, so nothing puts the falling body back on its feet.
    if (auto* agent = human->getComponent<engine::nav::NavMeshAgent>()) {
        agent->setIsStopped(true);
        agent->setSpeed(0);
        agent->setUpdatePosition(false);
        agent->setUpdateRotation(false);
    }
    // Kinematic bodies do not react to forces, so this has to come before the shove at the end.
    for (auto* body : human->getComponentsInChildren<physics::RigidBody>(true))
        // Striking limbs only follow the bones; the body falls.
        if (!body->gameObject().compareTag("EnemyHand")) body->setKinematic(false);
    // Solid colliders are needed for the body to land on the ground; triggers keep their state.
    for (auto* collider : human->getComponentsInChildren<physics::Collider>(true))
        if (!collider->isTrigger()) collider->setEnabled(true);
    // A running animator would go on posing the bones against the physics.
    if (auto* animator = human->getComponent<engine::anim::Animator>()) animator->setEnabled(false);
    // The cry is the second entry, so a list with fewer than two sounds stays silent.
    if (auto* walker = human->getComponent<kits::vehicle::WalkerAI>())
        if (walker->deathSounds.size() > 1)
            if (auto* source = human->getComponent<engine::audio::AudioSource>())
                source->playOneShot(walker->deathSounds[1]);
    if (auto* body = human->getComponent<physics::RigidBody>()) {
        const engine::Transform& kicker = transform().root();
        // A velocity change ignores mass, so heavy and light walkers get the same 5 along the kick
        // and 2 up.
        body->addForce(kicker.forward() * kWalkerShove + Vec3(0, kWalkerLift, 0),
                       physics::ForceMode::VelocityChange);
        body->addTorque(kicker.right() * kWalkerTopple, physics::ForceMode::VelocityChange);
    }
}

void kickhit::humandead() {
    GameObject* human = hittedobj.get();
    if (!human) return;
    // Hidden at once, while the object itself is destroyed a second later.
    human->setActive(false);
    world().destroy(*human, kRemoveDelay);
    hittedobj.reset();
}

}  // namespace game::world
