#pragma once
// `CreateAI` keeps the streets round its own position filled, up to the traffic manager's
// limits: crowd walkers on the navigation mesh within 200 m (one every `InstantiateTime`
// seconds), and traffic vehicles on path nodes 70 to 100 m away that the player camera cannot
// see (one scan every `InstantiateTime` seconds that places a vehicle on each such node that
// is free). Each spawn adds 1 to the manager's live count; the kit's distance despawner takes
// it off again. Two more operations place single "enemy" vehicles (boats on a water path, a
// parked vehicle at a marker) that are never despawned.
//
// Bad scene data (no manager, empty template lists, limits of 0 or below, a node with no
// neighbour to drive to, a node over nothing) costs one log line each and spawns nothing
// there; it is never reported again for the same spawner or node.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Random;
}

namespace kits::vehicle {
class AIVehicle;
class PathNode;
class TrafficManager;
}  // namespace kits::vehicle

namespace game::world {

class CreateAI : public engine::Component {
  public:
    // Walkers are placed round a random point this far from the spawner.
    static constexpr float kHumanRadius = 200;
    // A walker keeps this far from other walkers and vehicles when placed.
    static constexpr float kHumanClearance = 25;
    static constexpr float kNodeScanRadius = 300;
    static constexpr float kNodeNearest = 70;
    static constexpr float kNodeFarthest = 100;
    static constexpr float kGroundRise = 2;

    int nodeMask = ~0;
    float InstantiateTime = 2;
    float vehicleTimer = 0;
    float humanTimer = 0;
    bool createVehicles = true;
    bool createHumans = true;
    engine::Ref<kits::vehicle::TrafficManager> AICScript;
    float offsetDistance = 25;
    engine::Ref<kits::vehicle::PathNode> CurrentNode;
    engine::Ref<engine::GameObject> Human_Holder;
    engine::Ref<engine::GameObject> vehicle_holder;

    void onCreate() override;
    void onFrame() override;

    // Places a walker made from `templateName` near a random point round the spawner.
    engine::GameObject* CeateAIHuman(const std::string& templateName);
    // Places a traffic vehicle on the node of `node` (a path node's collider).
    engine::GameObject* InstantiateVehicle(engine::physics::Collider& node);
    // A boat (the first vehicle template) on the ground or water under `node`, never despawned.
    engine::GameObject* CreateEnemyVehicles(kits::vehicle::PathNode& node);
    // The first vehicle template parked and off at the marker `pos`, never despawned.
    engine::GameObject* CreateEnemyVehicles_OnSide(engine::GameObject& pos);

    // Sets a new vehicle's lane, direction, current and next node from node `n`, turns it to
    // face the way the node's mode says and moves it sideways onto its lane. False, and the
    // vehicle untouched, when `n` has no neighbour to set it going.
    static bool setRoute(engine::GameObject& vehicle, kits::vehicle::AIVehicle& ai,
                         kits::vehicle::PathNode& n, engine::Random& random);

  private:
    kits::vehicle::TrafficManager* manager();
    void stepHumans(kits::vehicle::TrafficManager& tm, float dt);
    void stepVehicles(kits::vehicle::TrafficManager& tm, float dt);
    bool outsideView(const engine::physics::Collider& c) const;
    bool tagNear(const engine::Vec3& at, float radius, bool humans);
    bool limitsUsable(kits::vehicle::TrafficManager& tm, bool vehicles);
    // The manager has vehicle templates; says so once when it has none.
    bool hasVehicleTemplates(const kits::vehicle::TrafficManager& tm);
    // Logs `message` about `node` the first time only.
    void warnNode(const kits::vehicle::PathNode& node, const char* message);

    std::vector<engine::Ref<kits::vehicle::PathNode>> mWarnedNodes;
    std::vector<engine::physics::Collider*> mFound;
    std::vector<engine::physics::Collider*> mNear;
    std::vector<engine::Ref<engine::physics::Collider>> mScan;
    bool mWarnedManager = false;
    bool mWarnedNoVehicles = false;
    bool mWarnedNoWalkers = false;
    bool mWarnedVehicleLimit = false;
    bool mWarnedWalkerLimit = false;
};

}  // namespace game::world
