/*
 * Two separate countdowns, one for walkers and one for vehicles, decide when a spawn is tried. A
 * walker starts from a random point that is snapped to the navigation mesh; vehicles start from a
 * physics scan for path nodes, filtered by distance and camera view. Each candidate must then pass
 * checks for limits and close neighbours before an object is made from a template. The live counts
 * sit in the traffic manager, so anything else that changes them affects what is spawned here. The
 * enemy operations skip the timers, limits and neighbour checks, and take the first vehicle
 * template instead of a random one.
 */
#include "game/world/create_ai.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "kits/vehicle/ai_vehicle.h"
#include "kits/vehicle/distance_despawner.h"
#include "kits/vehicle/path_node.h"
#include "kits/vehicle/traffic_manager.h"

namespace game::world {

using engine::GameObject;
using engine::Vec3;
using kits::vehicle::AIVehicle;
using kits::vehicle::PathNode;
using kits::vehicle::TrafficManager;
namespace physics = engine::physics;

namespace {

// Moves the timer towards zero from either side and stops at exactly 0, because the callers test
// for `!= 0`. A timer of 0.01 with a frame of 0.016 s gives 0, not -0.006, and -0.01 also gives 0.
void countDown(float& timer, float dt) {
    timer = timer > 0 ? std::max(timer - dt, 0.0f) : std::min(timer + dt, 0.0f);
}

Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}

// Turns the vehicle along the line between the two nodes. Height is dropped, so on a sloping road
// it still starts level.
void face(GameObject& vehicle, const PathNode& from, const PathNode& towards) {
    const Vec3 d = flat(towards.position() - from.position());
    // The limit is on the squared length, so nodes closer than 0.0001 m on the level, such as one
    // right above the other, leave the rotation alone. Normalizing a zero vector would give an
    // unusable direction.
    if (glm::dot(d, d) > 1e-8f)
        vehicle.transform().setRotation(engine::lookRotation(glm::normalize(d)));
}

// Nothing the vehicle could stand on: triggers are volumes, not ground.
std::optional<physics::RaycastHit> groundBelow(engine::World& world, const Vec3& from) {
    auto* physicsWorld = world.system<physics::PhysicsWorld>();
    if (!physicsWorld) return std::nullopt;
    return physicsWorld->raycast(from, Vec3(0, -1, 0), physics::PhysicsWorld::kMaxQueryDistance,
                                 physics::kAllLayers, physics::QueryTriggers::Ignore);
}

// Looks at the direct parent only; a node at the top of the scene counts as untagged.
bool parentTagged(const PathNode& node, std::string_view tag) {
    const engine::Transform* parent = node.transform().parent();
    return parent && parent->gameObject().compareTag(tag);
}

void neverDespawn(GameObject& vehicle) {
    if (auto* despawner = vehicle.getComponent<kits::vehicle::DistanceDespawner>())
        despawner->setEnabled(false);
}

}  // namespace

void CreateAI::onCreate() {
    AICScript = TrafficManager::instance;
}

// Every spawning operation gets the manager here first and gives up on null. While there is none
// the lookup is repeated on each call, but the warning comes once.
TrafficManager* CreateAI::manager() {
    // A manager made after the spawner is taken as soon as it is live.
    if (!AICScript) AICScript = TrafficManager::instance;
    TrafficManager* tm = AICScript.get();
    if (!tm && !mWarnedManager) {
        mWarnedManager = true;
        world().log().warn("CreateAI on '{}': no traffic manager, nothing is spawned",
                           gameObject().name());
    }
    return tm;
}

void CreateAI::onFrame() {
    TrafficManager* tm = manager();
    if (!tm) return;
    const float dt = world().time().deltaTime;
    stepHumans(*tm, dt);
    stepVehicles(*tm, dt);
}

// Checks only that the limit is above zero; comparing it with the live count is left to the
// callers. Walkers and vehicles have their own flags, so a warning about one does not silence the
// other.
bool CreateAI::limitsUsable(TrafficManager& tm, bool vehicles) {
    const int limit = vehicles ? tm.vehicleLimit : tm.walkerLimit;
    if (limit > 0) return true;
    bool& warned = vehicles ? mWarnedVehicleLimit : mWarnedWalkerLimit;
    if (!warned)
        world().log().warn("CreateAI on '{}': the {} limit is {}, no {} are spawned",
                           gameObject().name(), vehicles ? "vehicle" : "walker", limit,
                           vehicles ? "vehicles" : "walkers");
    warned = true;
    return false;
}

void CreateAI::stepHumans(TrafficManager& tm, float dt) {
    if (!createHumans) return;
    if (tm.walkerTemplates.empty()) {
        if (!mWarnedNoWalkers)
            world().log().warn("CreateAI on '{}': the traffic manager has no walker templates",
                               gameObject().name());
        mWarnedNoWalkers = true;
        return;
    }
    // The frame that brings the timer to 0 only counts down; the spawn is tried on the next frame.
    if (humanTimer != 0) {
        countDown(humanTimer, dt);
        return;
    }
    const auto& list = tm.walkerTemplates;
    const int pick = world().random().range(0, static_cast<int>(list.size()));
    CeateAIHuman(list[static_cast<std::size_t>(pick)]);
    // The wait starts again whether or not a walker was placed, so a bad random point costs a full
    // interval.
    humanTimer = InstantiateTime;
}

// Tells whether a vehicle, or with `humans` also a walker, is within the radius. It refills
// `mNear` on each call, so nothing found there may be kept across calls. The tag is read from the
// object that holds the collider, not from its parents.
bool CreateAI::tagNear(const Vec3& at, float radius, bool humans) {
    auto* physicsWorld = world().system<physics::PhysicsWorld>();
    if (!physicsWorld) return false;
    physicsWorld->overlapSphere(at, radius, mNear, physics::kAllLayers,
                                physics::QueryTriggers::Collide);
    for (const physics::Collider* c : mNear) {
        const GameObject& o = c->gameObject();
        if (o.compareTag("Vehicle") || (humans && o.compareTag("Human"))) return true;
    }
    return false;
}

GameObject* CreateAI::CeateAIHuman(const std::string& templateName) {
    TrafficManager* tm = manager();
    if (!tm) return nullptr;
    auto* nav = world().system<engine::nav::NavigationWorld>();
    if (!nav) return nullptr;
    // The point lies inside a sphere, so its height is random too; only the sampled position on
    // the mesh is fit to stand on.
    const Vec3 point = transform().position() + world().random().insideUnitSphere() * kHumanRadius;
    const std::optional<Vec3> onMesh = nav->samplePosition(point, kHumanRadius);
    if (!onMesh) return nullptr;
    if (tagNear(*onMesh, kHumanClearance, true)) return nullptr;
    if (!limitsUsable(*tm, false)) return nullptr;
    GameObject* holder = Human_Holder.get();
    const auto children = static_cast<long>(holder ? holder->transform().childCount() : 0);
    // The live count refuses at the limit, the holder's children only above it: with a limit of
    // 10, either 10 live walkers or 11 children stop the spawn. Without a holder only the live
    // count matters.
    if (tm->liveWalkers >= tm->walkerLimit || children > tm->walkerLimit) return nullptr;
    tm->liveWalkers += 1;
    return world().templates().create(templateName, *onMesh, engine::Quat(1, 0, 0, 0),
                                      holder ? &holder->transform() : nullptr);
}

bool CreateAI::outsideView(const physics::Collider& c) const {
    const TrafficManager* tm = AICScript.get();
    const engine::render::Camera* cam = tm ? tm->camera() : engine::render::Camera::main(world());
    // With no camera looking, nothing is in view.
    if (!cam || !cam->isActiveAndEnabled()) return true;
    // The box tested is that of the node's collider, since the vehicle does not exist yet.
    const physics::Bounds b = c.bounds();
    return !cam->isVisible(b.min, b.max);
}

bool CreateAI::hasVehicleTemplates(const TrafficManager& tm) {
    if (!tm.vehicleTemplates.empty()) return true;
    if (!mWarnedNoVehicles)
        world().log().warn("CreateAI on '{}': the traffic manager has no vehicle templates",
                           gameObject().name());
    mWarnedNoVehicles = true;
    return false;
}

void CreateAI::stepVehicles(TrafficManager& tm, float dt) {
    if (!createVehicles) return;
    if (vehicleTimer != 0) {
        countDown(vehicleTimer, dt);
        return;
    }
    auto* physicsWorld = world().system<physics::PhysicsWorld>();
    if (!physicsWorld) return;
    if (!hasVehicleTemplates(tm)) return;
    const Vec3 here = transform().position();
    // The sphere finds colliders by their shape, so the loop below measures the distance again
    // from the object's position.
    physicsWorld->overlapSphere(here, kNodeScanRadius, mFound, nodeMask,
                                physics::QueryTriggers::Collide);
    // Spawning adds colliders and reuses the query buffers: the scan holds on to what it
    // found before, weakly.
    mScan.clear();
    for (physics::Collider* c : mFound)
        mScan.emplace_back(*c);
    for (const auto& ref : mScan) {
        physics::Collider* c = ref.get();
        // A collider that has gone since the scan leaves an empty reference.
        if (!c) continue;
        const float d = glm::distance(here, c->transform().position());
        // Both bounds are exclusive: nodes at exactly 70 or 100 m are refused, one at 85 m passes
        // if the camera does not see it.
        if (d <= kNodeNearest || d >= kNodeFarthest || !outsideView(*c)) continue;
        InstantiateVehicle(*c);
        // Set for each node that passes the filter, even when no vehicle could be placed on it. If
        // no node passes, the timer stays at 0 and the scan is repeated on the next frame.
        vehicleTimer = InstantiateTime;
    }
}

void CreateAI::warnNode(const PathNode& node, const char* message) {
    // One list serves all messages, so a node already reported for one reason stays silent for
    // another. Nodes are compared by identity, not by name.
    for (const auto& w : mWarnedNodes)
        if (w.get() == &node) return;
    // The reference type needs a non-const node; it is kept for the comparison only.
    mWarnedNodes.emplace_back(const_cast<PathNode&>(node));
    world().log().warn("CreateAI: path node '{}' {}", node.gameObject().name(), message);
}

// Places one vehicle or returns null. The limits are checked again for each node, because one scan
// can place several vehicles and each raises the live count.
GameObject* CreateAI::InstantiateVehicle(physics::Collider& node) {
    TrafficManager* tm = manager();
    if (!tm || !limitsUsable(*tm, true)) return nullptr;
    if (GameObject* holder = vehicle_holder.get())
        if (static_cast<long>(holder->transform().childCount()) > tm->vehicleLimit) return nullptr;
    PathNode* n = node.getComponent<PathNode>();
    // Other colliders on the node layers are not nodes; they get no vehicle.
    if (!n) return nullptr;
    // Records the last node tried, also when a later check refuses it.
    CurrentNode = engine::Ref<PathNode>(*n);
    if (!n->previous && !n->next) {
        warnNode(*n, "has no previous or next node: no vehicle is placed on it");
        return nullptr;
    }
    // The result is used only after a template has been drawn, so a blocked node still takes one
    // number from the shared random source.
    const bool free = !tagNear(n->position(), offsetDistance, false);
    const auto& list = tm->vehicleTemplates;
    if (list.empty()) return nullptr;
    const std::string& templateName =
        list[static_cast<std::size_t>(world().random().range(0, static_cast<int>(list.size())))];
    if (!world().templates().has(templateName) || !free) return nullptr;
    if (tm->liveVehicles >= tm->vehicleLimit) return nullptr;
    const auto ground = groundBelow(world(), n->position());
    if (!ground) {
        warnNode(*n, "stands over nothing: no vehicle is placed on it");
        return nullptr;
    }
    if (parentTagged(*n, "Water")) world().log().debug("{}---", templateName);
    GameObject* holder = vehicle_holder.get();
    // It starts 2 m over the ground hit, at height 7 for ground at 5, and unrotated. The turn and
    // the lane offset come from `setRoute` afterwards.
    GameObject* vehicle = world().templates().create(
        templateName, ground->point + Vec3(0, kGroundRise, 0), engine::Quat(1, 0, 0, 0),
        holder ? &holder->transform() : nullptr);
    if (!vehicle) return nullptr;
    tm->liveVehicles += 1;
    vehicle->setName("AIVehicle");
    if (auto* ai = vehicle->getComponent<AIVehicle>())
        setRoute(*vehicle, *ai, *n, world().random());
    return vehicle;
}

bool CreateAI::setRoute(GameObject& vehicle, AIVehicle& ai, PathNode& n, engine::Random& random) {
    PathNode* previous = n.previous.get();
    PathNode* next = n.next.get();
    if (n.twoWay()) {
        if (!previous && !next) return false;
        // The upper bound is left out, so this gives 1, towards the next node, or 2, towards the
        // previous one. At least one neighbour exists here, so the two corrections below settle on
        // a way that has a node, and the dereferences further down hold.
        int way = random.range(1, 3);
        // At the open end of a path only one way leads on.
        if (way == 1 && !next) way = 2;
        if (way == 2 && !previous) way = 1;
        ai.currentNode = engine::Ref<PathNode>(n);
        if (way == 1) {
            ai.laneSide = AIVehicle::kLaneLeft;
            ai.direction = AIVehicle::kNextPoint;
            ai.nextNode = engine::Ref<PathNode>(*next);
            if (previous)
                face(vehicle, n, *previous);
            else
                face(vehicle, *next, n);
        } else {
            ai.laneSide = AIVehicle::kLaneRight;
            ai.direction = AIVehicle::kPreviousPoint;
            ai.nextNode = engine::Ref<PathNode>(*previous);
            if (next)
                face(vehicle, n, *next);
            else
                face(vehicle, *previous, n);
        }
        engine::Transform& t = vehicle.transform();
        // This must follow the turn, because the offset runs along the vehicle's own x axis. On a
        // straight path the two ways face opposite directions, so with a lane width of 4 and no
        // scaling their vehicles stand 8 m apart, one on each side of the node.
        t.setPosition(t.transformPoint(Vec3(n.laneWidth, 0, 0)));
        return true;
    }
    if (!next) return false;
    ai.laneSide = AIVehicle::kLaneRight;
    ai.direction = AIVehicle::kPreviousPoint;
    ai.currentNode = engine::Ref<PathNode>(n);
    ai.nextNode = engine::Ref<PathNode>(*next);
    face(vehicle, n, *next);
    // A one-way node spreads vehicles across the road instead of using a fixed lane. The draw is
    // halved below, so a lane width of 4 gives an offset between -2 and 2 m.
    const float u = random.range(-n.laneWidth, n.laneWidth);
    engine::Transform& t = vehicle.transform();
    t.setPosition(t.transformPoint(Vec3(u * 0.5f, 0, 0)));
    return true;
}

GameObject* CreateAI::CreateEnemyVehicles(PathNode& node) {
    TrafficManager* tm = manager();
    if (!tm) return nullptr;
    if (!hasVehicleTemplates(*tm)) return nullptr;
    const auto ground = groundBelow(world(), node.position());
    if (!ground) {
        warnNode(node, "stands over nothing: no vehicle is placed on it");
        return nullptr;
    }
    const engine::Transform* parent = node.transform().parent();
    const std::string parentName = parent ? parent->gameObject().name() : std::string("(none)");
    const std::string parentTag = parent ? parent->gameObject().tag() : std::string();
    world().log().debug("{} boat {}", parentName, parentTag);
    // A wrong tag is only logged; the boat is placed all the same.
    if (!parentTagged(node, "Water"))
        world().log().error("{} -- is not tagged Water ({})", parentName, node.gameObject().name());
    // No holder is passed, so this vehicle does not add to the child count that
    // `InstantiateVehicle` checks.
    GameObject* vehicle = world().templates().create(tm->vehicleTemplates.front(),
                                                     ground->point + Vec3(0, kGroundRise, 0));
    // Counted only once it is there: an unknown template leaves the books as they were.
    if (!vehicle) return nullptr;
    tm->liveVehicles += 1;
    vehicle->setName("AIVehicle_Enemy");
    neverDespawn(*vehicle);
    if (auto* ai = vehicle->getComponent<AIVehicle>())
        if (!setRoute(*vehicle, *ai, node, world().random()))
            warnNode(node, "has no previous or next node: the boat on it stays put");
    return vehicle;
}

// The marker gives both place and rotation, so no ground is searched for and the marker itself
// must stand at the right height.
GameObject* CreateAI::CreateEnemyVehicles_OnSide(GameObject& pos) {
    TrafficManager* tm = manager();
    if (!tm) return nullptr;
    if (!hasVehicleTemplates(*tm)) return nullptr;
    GameObject* vehicle = world().templates().create(
        tm->vehicleTemplates.front(), pos.transform().position(), pos.transform().localRotation());
    if (!vehicle) return nullptr;
    vehicle->setName("AIVehicle_Enemy");
    neverDespawn(*vehicle);
    // No route is set here; the vehicle is marked as parked instead of being given nodes to drive
    // to.
    if (auto* ai = vehicle->getComponent<AIVehicle>()) ai->status = AIVehicle::kParkedOff;
    return vehicle;
}

}  // namespace game::world
