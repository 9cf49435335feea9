#pragma once
// The navigation of one World: its navigation mesh and the crowd of agents walking on it.
//
// The mesh is built from the scene's static colliders (colliders with no RigidBody above
// them, triggers left out) on objects whose layer is in `geometryLayers`: boxes as their
// oriented boxes, spheres and capsules as coarse hulls, mesh colliders as their triangles.
// Putting an object on a layer outside the mask keeps it out of the mesh. Extra geometry can
// come from added sources. It is built when a scene has loaded, on demand with build(), and
// otherwise at the first query, destination or frame that needs it; a scene whose content and
// settings did not change reuses the tiles it built before.
//
// Agents move in the animation phase of the frame (after frame hooks and delayed calls have
// set destinations, before after-movement hooks, so a follow camera sees where they ended).
// A frame with no scaled time (time scale 0) moves nobody. The crowd is stepped with the
// frame's scaled time and nothing else, so a headless run repeats exactly.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/system.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"

namespace engine {
class World;
}

namespace engine::nav {

class NavMeshAgent;

// Colliders on `layer` become polygons of `area`.
struct LayerArea {
    int layer = 0;
    NavArea area = NavArea::Ground;
};

struct NavigationSettings {
    NavMeshSettings mesh;
    std::uint32_t geometryLayers = 0xFFFFFFFFu;
    // Layers whose colliders are another kind of ground than Ground (road, pavement,
    // crossing); agents and queries with an area mask keep to theirs.
    std::vector<LayerArea> layerAreas;
    // Crowd places made at first; the crowd grows when more agents are enabled.
    int initialAgentCapacity = 64;
    // How far from an agent's object the mesh is searched when it is placed or warped.
    float placementDistance = 4.0f;
};

class NavigationWorld : public System {
  public:
    using GeometrySource = std::function<void(World&, NavMeshGeometry&)>;

    explicit NavigationWorld(World& world);
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    const NavigationSettings& settings() const;
    // Takes effect at the next build (the next query or frame that needs the mesh).
    void setSettings(const NavigationSettings& settings);
    // More triangles to walk on, gathered with the colliders at every build.
    void addGeometrySource(GeometrySource source);

    // Gathers the world's geometry and builds the mesh now. False, with a log line, when
    // nothing walkable was found or the build failed; agents then stay off the mesh.
    bool build(World& world);
    // Builds from these triangles only, ignoring the scene.
    bool build(const NavMeshGeometry& geometry);
    NavMeshGeometry gatherGeometry(World& world) const;
    // Drops the mesh; agents leave the crowd until the next build.
    void clear();

    // The current mesh, or null (this never builds).
    const NavMesh* mesh() const;
    const NavMeshBuildStats& lastBuildStats() const;
    // The last build found its tiles already made for the same content.
    bool lastBuildReused() const;

    // Mesh queries, on the areas of `areas`; they build the mesh first if it is due.
    std::optional<Vec3> samplePosition(const Vec3& point, float maxDistance,
                                       NavAreaMask areas = kAllNavAreas);
    std::vector<Vec3> findPath(const Vec3& from, const Vec3& to, PathStatus* status = nullptr,
                               NavAreaMask areas = kAllNavAreas);
    NavRaycastHit raycast(const Vec3& from, const Vec3& to, NavAreaMask areas = kAllNavAreas);

    // Steps the crowd by `dt` seconds and places every agent's object: what the frame's
    // animation phase runs.
    void update(float dt);
    // Enabled agents, and those of them standing on the mesh.
    int agentCount() const;
    int agentsOnMesh() const;

    // Before the animation system in its phase, so animation reads this frame's velocities.
    int order() const override { return system_order::kNavigation; }
    void animate(World& world, float dt) override;
    void sceneLoaded(World& world) override;
    void sceneUnloading(World& world) override;

    // Engine-internal: the mesh and the Detour crowd behind it (benchmarks compare with it).
    struct Impl;
    Impl& impl() { return *mImpl; }

  private:
    friend class NavMeshAgent;
    void attachAgent(NavMeshAgent& agent);
    void detachAgent(NavMeshAgent& agent);
    bool agentSetDestination(NavMeshAgent& agent, const Vec3& target);
    void agentSetStopped(NavMeshAgent& agent);
    bool agentWarp(NavMeshAgent& agent, const Vec3& position);
    void agentResetPath(NavMeshAgent& agent);
    void agentParametersChanged(NavMeshAgent& agent);
    std::unique_ptr<Impl> mImpl;
};

}  // namespace engine::nav
