#pragma once
// Internal to engine/nav: the state behind NavigationWorld, shared by navigation_world.cpp
// (building, queries, the system's phases) and nav_crowd.cpp (the crowd and its agents).

#include <DetourCrowd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/nav/detour_types.h"
#include "engine/nav/navigation_world.h"

namespace engine::nav {

struct NavigationWorld::Impl {
    explicit Impl(World& w) : world(w) {}

    World& world;
    NavigationSettings settings;
    std::vector<GeometrySource> sources;
    std::unique_ptr<NavMesh> mesh;
    // A build is owed before the mesh is next needed.
    bool due = true;
    NavMeshBuildStats stats;
    bool reused = false;
    struct Cached {
        std::uint64_t key;
        std::shared_ptr<const NavMesh::Data> data;
    };
    std::vector<Cached> cache;

    DetourCrowdPtr crowd;
    int capacity = 0;
    float crowdRadius = 0;
    // Enabled agents in the order they were enabled, which is the order they are stepped.
    std::vector<NavMeshAgent*> agents;
    // The area masks of the crowd's query filters, by filter index; 0 walks everywhere.
    std::vector<NavAreaMask> filterMasks{kAllNavAreas};
    bool warnedFilters = false;

    void ensureMesh() {
        if (due) buildFromWorld(world);
    }

    bool buildFromWorld(World& w);
    bool buildFrom(const NavMeshGeometry& geometry);
    bool install(std::shared_ptr<const NavMesh::Data> data);
    void dropMesh();
    void makeCrowd(int newCapacity, float newRadius);
    std::optional<Vec3> nearestOnMesh(const Vec3& at, float reach, dtPolyRef* ref,
                                      NavAreaMask areas = kAllNavAreas) const;
    // The crowd filter that keeps to `areas`, made on first use.
    int filterFor(NavAreaMask areas);
    bool place(NavMeshAgent& agent, const Vec3& at);
    void unplace(NavMeshAgent& agent);
    void request(NavMeshAgent& agent);
    void writeObject(NavMeshAgent& agent, const Vec3& meshPosition);
    dtCrowdAgentParams params(const NavMeshAgent& agent);
    void beforeStep(NavMeshAgent& agent);
    void afterStep(NavMeshAgent& agent, float dt);
};

}  // namespace engine::nav
