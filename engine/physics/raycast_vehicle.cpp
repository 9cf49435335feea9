/*
 * Runs a Bullet ray-cast vehicle on the chassis's rigid body, fed from the component's own wheel
 * list. Wheel settings and controls are stored in mWheels; during the step the registered action
 * copies them into Bullet's wheels, then Bullet casts the rays through our raycaster and pushes
 * the chassis. Readings combine Bullet's results from the last update with the object's current
 * Transform. Attaching needs the physics world, set on enable, and a built Bullet body, so it is
 * tried again before each physics step. When the chassis gets a new Bullet body the old vehicle is
 * unusable, and that same retry replaces it.
 */
#include "engine/physics/raycast_vehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine::physics {

using detail::fromBt;
using detail::ObjectOwner;
using detail::ownerOf;
using detail::toBt;

namespace {

// Bullet drives along up x axle: this axle makes positive engine force push towards +Z.
const btVector3 kAxle(-1, 0, 0);
// Suspension direction in chassis space: it turns with the chassis, so a tilted car casts its rays
// along its own down, not the world's.
const btVector3 kDown(0, -1, 0);
// Bullet turns the wheel about its up axis; with our axes that is already "positive = right".
constexpr float kSteerSign = 1.0f;

}  // namespace

// Bullet holds plain pointers into this object: the vehicle to raycaster, the dynamics world to
// action. It must therefore stay at one address, and the action must leave the world before it is
// destroyed.
struct RaycastVehicle::Impl {
    // Wheel rays: the nearest solid that is not the chassis itself, on the mask's layers.
    struct Raycaster final : btVehicleRaycaster {
        Impl* owner = nullptr;
        void* castRay(const btVector3& from, const btVector3& to,
                      btVehicleRaycasterResult& result) override;
    };
    // The wheels' work inside the step, skipped while the chassis cannot take it.
    struct Action final : btActionInterface {
        Impl* owner = nullptr;
        void updateAction(btCollisionWorld*, btScalar step) override;
        // Empty, but required: Bullet declares it pure virtual.
        void debugDraw(btIDebugDraw*) override {}
    };

    explicit Impl(RaycastVehicle& v) : self(v) {
        raycaster.owner = this;
        action.owner = this;
    }

    // Has to pass before the raw body pointer is used. A rebuilt rigid body owns a different
    // btRigidBody, so comparing it with the one the vehicle was made for catches a stale vehicle.
    bool usable() const {
        RigidBody* b = chassis.get();
        if (!b || !vehicle || b->isKinematic()) return false;
        const detail::BodyState& st = b->state();
        return st.inWorld && st.body.get() == body;
    }
    void build(RigidBody& b);
    void syncWheels(float step);

    RaycastVehicle& self;
    Raycaster raycaster;
    Action action;
    // Not owned; null until the first attach with a world.
    PhysicsWorld::Impl* physics = nullptr;
    Ref<RigidBody> chassis;
    btRigidBody* body = nullptr;
    std::unique_ptr<btRaycastVehicle> vehicle;
    // Keeps addAction and removeAction paired. Bullet does not look for duplicates, so an action
    // added twice would run the wheels twice per step.
    bool actionInWorld = false;
};

void* RaycastVehicle::Impl::Raycaster::castRay(const btVector3& from, const btVector3& to,
                                               btVehicleRaycasterResult& result) {
    struct Closest final : btCollisionWorld::ClosestRayResultCallback {
        const btRigidBody* skip = nullptr;
        const RigidBody* skipOwner = nullptr;
        unsigned mask = ~0u;
        Closest(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
        // Rejecting here, before the shape is tested, lets the ray go on to the ground behind a
        // trigger or chassis part instead of stopping there.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == skip) return false;
            const ObjectOwner* w = ownerOf(o);
            if (!w) return false;
            if (o->getUserIndex2() & detail::kTrigger) return false;
            // Catches Bullet objects other than the chassis body itself that still belong to the
            // same RigidBody.
            if (w->body && w->body == skipOwner) return false;
            const int layer = o->getUserIndex();
            // With mask 5 (binary 101) layer 2 passes and layer 1 is refused. The range check
            // keeps the shift defined; an index outside 0..31 skips the mask test.
            if (layer >= 0 && layer < 32 && !((mask >> layer) & 1u)) return false;
            return ClosestRayResultCallback::needsCollision(proxy);
        }
    } cb(from, to);
    cb.skip = owner->body;
    cb.skipOwner = owner->chassis.get();
    cb.mask = static_cast<unsigned>(owner->self.mLayerMask);
    owner->physics->dynamics.rayTest(from, to, cb);
    // Null tells Bullet the wheel is off the ground.
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    // A zero-length normal cannot be normalised, so straight up stands in for it.
    result.m_hitNormalInWorld =
        cb.m_hitNormalWorld.length2() > 0 ? cb.m_hitNormalWorld.normalized() : btVector3(0, 1, 0);
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

// Syncing comes first so that controls set in this step's hooks already count. A sleeping chassis
// is passed over, which is why onPhysicsStep wakes one that is being driven.
void RaycastVehicle::Impl::Action::updateAction(btCollisionWorld*, btScalar step) {
    Impl& m = *owner;
    if (!m.usable() || !m.body->isActive()) return;
    m.syncWheels(step);
    m.vehicle->updateVehicle(step);
}

// Replaces any earlier vehicle, so accumulated wheel spin starts again from zero. The coordinate
// indices name X as right, Y as up and Z as forward.
void RaycastVehicle::Impl::build(RigidBody& b) {
    chassis = Ref<RigidBody>(b);
    body = b.state().body.get();
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle = std::make_unique<btRaycastVehicle>(tuning, body, &raycaster);
    vehicle->setCoordinateSystem(0, 1, 2);
    // These connection points are still unscaled and measured from the object's origin; syncWheels
    // corrects them before the first update uses them.
    for (const Wheel& w : self.mWheels)
        vehicle->addWheel(toBt(w.settings.connectionPoint), kDown, kAxle, w.settings.restLength,
                          w.settings.radius, tuning, w.settings.front);
}

// Copies our wheels into Bullet's: settings may change at any time, and the chassis's centre
// of mass (the origin of Bullet's chassis space) moves when its colliders or mass do.
void RaycastVehicle::Impl::syncWheels(float step) {
    const RigidBody& b = *chassis;
    const detail::BodyState& st = b.state();
    const Vec3 scale = b.transform().lossyScale();
    // Bullet stores inverse mass, with 0 for a body that forces cannot move; the test avoids
    // dividing by it.
    const float invMass = body->getInvMass();
    const float mass = invMass > 0 ? 1.0f / invMass : 0.0f;
    // Each wheel's part of the chassis weight in newtons: 1200 kg on 4 wheels gives 1200 * 9.81 /
    // 4 = 2943.
    const float share = self.mWheels.empty() ? 0.0f : mass * 9.81f / self.mWheels.size();
    btRaycastVehicle::btVehicleTuning tuning;
    // Catches up with wheels added after the vehicle was built. Both lists grow in the same order,
    // so an index means the same wheel in each; clearWheels drops the vehicle, so Bullet never
    // holds more wheels than we do.
    while (vehicle->getNumWheels() < self.wheelCount()) {
        const Wheel& w = self.mWheels[static_cast<std::size_t>(vehicle->getNumWheels())];
        vehicle->addWheel(toBt(w.settings.connectionPoint), kDown, kAxle, w.settings.restLength,
                          w.settings.radius, tuning, w.settings.front);
    }
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
        const Wheel& w = self.mWheels[static_cast<std::size_t>(i)];
        const WheelSettings& s = w.settings;
        btWheelInfo& info = vehicle->getWheelInfo(i);
        // Scale first, then shift to the centre of mass, since st.centre already includes the
        // scale. Point (0.8, 0, 1.3) at scale 2 with centre (0, 0.5, 0) becomes (1.6, -0.5, 2.6).
        info.m_chassisConnectionPointCS = toBt(s.connectionPoint * scale - st.centre);
        info.m_wheelDirectionCS = kDown;
        info.m_wheelAxleCS = kAxle;
        info.m_suspensionRestLength1 = s.restLength;
        info.m_wheelsRadius = s.radius;
        info.m_suspensionStiffness = s.stiffness;
        info.m_wheelsDampingCompression = s.dampingCompression;
        info.m_wheelsDampingRelaxation = s.dampingRelaxation;
        info.m_frictionSlip = s.frictionSlip;
        info.m_rollInfluence = s.rollInfluence;
        // Bullet wants centimetres: 0.3 m becomes 30.
        info.m_maxSuspensionTravelCm = s.maxTravel * 100.0f;
        // With the 2943 N share above, a setting of 0 gives a limit of 17658 N.
        info.m_maxSuspensionForce = s.maxSuspensionForce > 0 ? s.maxSuspensionForce : 6.0f * share;
        info.m_bIsFrontWheel = s.front;
        info.m_engineForce = w.engineForce;
        // Bullet takes the brake as the most impulse per step the wheel may resist with.
        info.m_brake = w.brake * step;
        info.m_steering = w.steering * kDegToRad * kSteerSign;
    }
}

// ---- RaycastVehicle ----

RaycastVehicle::RaycastVehicle() : mImpl(std::make_unique<Impl>(*this)) {}

// Takes the action out of the world before mImpl, which contains it, is freed.
RaycastVehicle::~RaycastVehicle() {
    detach();
}

// Guards the setters and logs a refusal; the getters do their own range check and return defaults
// silently.
bool RaycastVehicle::valid(int wheel, const char* what) const {
    if (wheel >= 0 && wheel < wheelCount()) return true;
    world().log().warn("RaycastVehicle on '{}': {} of wheel {} refused, it has {} wheels",
                       gameObject().name(), what, wheel, wheelCount());
    return false;
}

int RaycastVehicle::addWheel(const WheelSettings& settings) {
    WheelSettings s = settings;
    // Written as a negated comparison so that NaN is caught as well as zero and negatives.
    if (!(s.radius > 0)) {
        world().log().warn("RaycastVehicle on '{}': wheel radius must be positive, 0.35 used",
                           gameObject().name());
        s.radius = 0.35f;
    }
    s.restLength = std::max(s.restLength, 0.0f);
    mWheels.push_back(Wheel{s});
    return wheelCount() - 1;
}

// A bad index yields a shared default. Otherwise the reference points into mWheels, so do not keep
// it across addWheel or clearWheels, which can invalidate it.
const WheelSettings& RaycastVehicle::wheelSettings(int wheel) const {
    static const WheelSettings none;
    return wheel >= 0 && wheel < wheelCount() ? mWheels[static_cast<std::size_t>(wheel)].settings
                                              : none;
}

void RaycastVehicle::setWheelSettings(int wheel, const WheelSettings& settings) {
    if (!valid(wheel, "settings")) return;
    mWheels[static_cast<std::size_t>(wheel)].settings = settings;
}

void RaycastVehicle::clearWheels() {
    mWheels.clear();
    // Bullet cannot drop wheels: the vehicle is made anew at the next step.
    const bool wasAttached = mImpl->actionInWorld;
    // The attached flag is saved above because detach clears it.
    detach();
    mImpl->vehicle.reset();
    // With the vehicle gone, attach builds an empty one on the current body; wheels added later
    // reach it through syncWheels.
    if (wasAttached) attach();
}

// The sign is kept, so a negative force drives backwards. Infinities and NaN are dropped without a
// log line and the previous force stays.
void RaycastVehicle::setEngineForce(int wheel, float newtons) {
    if (!valid(wheel, "engine force") || !std::isfinite(newtons)) return;
    mWheels[static_cast<std::size_t>(wheel)].engineForce = newtons;
}

void RaycastVehicle::setBrake(int wheel, float newtons) {
    if (!valid(wheel, "brake") || !std::isfinite(newtons)) return;
    mWheels[static_cast<std::size_t>(wheel)].brake = std::max(newtons, 0.0f);
}

// Limited to 80 degrees either way: 95 is stored as 80. NaN is turned away first because clamp
// would let it through.
void RaycastVehicle::setSteering(int wheel, float degrees) {
    if (!valid(wheel, "steering") || !std::isfinite(degrees)) return;
    mWheels[static_cast<std::size_t>(wheel)].steering = std::clamp(degrees, -80.0f, 80.0f);
}

float RaycastVehicle::engineForce(int wheel) const {
    return wheel >= 0 && wheel < wheelCount() ? mWheels[static_cast<std::size_t>(wheel)].engineForce
                                              : 0.0f;
}
float RaycastVehicle::brake(int wheel) const {
    return wheel >= 0 && wheel < wheelCount() ? mWheels[static_cast<std::size_t>(wheel)].brake
                                              : 0.0f;
}
float RaycastVehicle::steering(int wheel) const {
    return wheel >= 0 && wheel < wheelCount() ? mWheels[static_cast<std::size_t>(wheel)].steering
                                              : 0.0f;
}

// The pose is worked out from the live Transform, while suspension length, contact and spin date
// from the last update. A wheel Bullet does not know yet hangs at its rest length with no contact.
WheelState RaycastVehicle::wheel(int index) const {
    WheelState out;
    if (index < 0 || index >= wheelCount()) return out;
    const Wheel& w = mWheels[static_cast<std::size_t>(index)];
    const Transform& t = transform();
    const Quat chassisRotation = t.rotation();
    const Quat steer = angleAxis(w.steering, axis::up);
    float length = w.settings.restLength;
    const Impl& m = *mImpl;
    if (m.vehicle && index < m.vehicle->getNumWheels()) {
        const btWheelInfo& info = m.vehicle->getWheelInfo(index);
        length = info.m_raycastInfo.m_suspensionLength;
        out.inContact = info.m_raycastInfo.m_isInContact;
        out.contactPoint = fromBt(info.m_raycastInfo.m_contactPointWS);
        out.contactNormal = fromBt(info.m_raycastInfo.m_contactNormalWS);
        out.suspensionForce = info.m_wheelsSuspensionForce;
        out.skid = info.m_skidInfo;
        out.spin = info.m_rotation;
    }
    // Uses the object's own space, so the centre of mass is not subtracted as it is in syncWheels.
    const Vec3 anchor = t.transformPoint(w.settings.connectionPoint);
    out.position = anchor + chassisRotation * (Vec3(0, -1, 0) * length);
    out.suspensionLength = length;
    // Applied right to left: spin about the axle, then steering about up, then the chassis. Any
    // other order would tilt the axle as the wheel rolls.
    out.rotation = chassisRotation * steer * angleAxis(out.spin * kRadToDeg, axis::right);
    return out;
}

int RaycastVehicle::wheelsInContact() const {
    if (!mImpl->vehicle) return 0;
    int n = 0;
    for (int i = 0; i < mImpl->vehicle->getNumWheels(); ++i)
        n += mImpl->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    return n;
}

// Velocity (3, 0, 4) with forward along +Z gives 4; rolling backwards gives a negative speed.
float RaycastVehicle::forwardSpeed() const {
    const RigidBody* b = getComponent<RigidBody>();
    if (!b) return 0;
    return glm::dot(b->velocity(), transform().forward());
}

bool RaycastVehicle::active() const {
    return mImpl->actionInWorld && mImpl->usable();
}

// Safe to repeat: with the same body and the action already registered it changes nothing.
void RaycastVehicle::attach() {
    Impl& m = *mImpl;
    if (!mWorld) return;
    m.physics = &mWorld->impl();
    RigidBody* b = getComponent<RigidBody>();
    if (!b || !b->state().body) return;
    // Bullet's vehicle is tied to one btRigidBody for life, so a different body or RigidBody needs
    // a new vehicle.
    if (!m.vehicle || m.body != b->state().body.get() || m.chassis.get() != b) {
        if (m.actionInWorld) {
            m.physics->dynamics.removeAction(&m.action);
            m.actionInWorld = false;
        }
        m.build(*b);
    }
    if (!m.actionInWorld) {
        m.physics->dynamics.addAction(&m.action);
        m.actionInWorld = true;
    }
}

// Keeps the vehicle and wheels, so enabling again on the same body carries on with them. The flag
// makes a second call do nothing.
void RaycastVehicle::detach() {
    Impl& m = *mImpl;
    if (m.actionInWorld && m.physics) m.physics->dynamics.removeAction(&m.action);
    m.actionInWorld = false;
}

void RaycastVehicle::onEnable() {
    mWorld = &world().ensureSystem<PhysicsWorld>();
    attach();
}

void RaycastVehicle::onDisable() {
    detach();
}

void RaycastVehicle::onDestroy() {
    detach();
    // The vehicle refers to the chassis's Bullet body, so it is dropped together with the
    // references to it.
    mImpl->vehicle.reset();
    mImpl->chassis.reset();
    mImpl->body = nullptr;
}

// Before the step: make sure Bullet knows the wheels (the chassis is built in the first
// step's flush, so the wheels join one step later), and wake a sleeping chassis that is
// being driven.
void RaycastVehicle::onPhysicsStep() {
    attach();
    Impl& m = *mImpl;
    if (!m.usable()) return;
    bool driven = false;
    // Engine force of either sign counts; brake or steering alone leaves a sleeping chassis
    // asleep.
    for (const Wheel& w : mWheels)
        driven = driven || w.engineForce != 0;
    if (driven && !m.body->isActive()) m.body->activate(true);
}

}  // namespace engine::physics
