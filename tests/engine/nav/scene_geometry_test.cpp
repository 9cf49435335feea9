// The navigation mesh of a scene comes from its static colliders: which ones count, and
// whether each kind of shape ends up where the collider is.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/world.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/physics_world.h"

namespace engine::nav {
namespace {

// The line between these points runs through the origin, where the tests place their obstacles.
const Vec3 kFrom{-6, 0, 0};
const Vec3 kTo{6, 0, 0};

NavigationSettings quickGeometrySettings() {
    NavigationSettings s;
    s.mesh.cellSize = 0.2f;
    s.mesh.tileSize = 32;
    return s;
}

// Adds no rigid body, so the box is static. The object is returned so that a test can alter it
// before the mesh is built.
GameObject& addStaticBox(World& world, const char* name, const Vec3& centre, const Vec3& size) {
    GameObject& o = world.createObject(name);
    o.transform().setPosition(centre);
    o.addComponent<physics::BoxCollider>().setSize(size);
    return o;
}

// SetUp stops short of building, so that a test can first change the scene or the settings.
class SceneGeometry : public ::testing::Test {
  protected:
    void SetUp() override {
        addStaticBox(world, "Floor", {0, -0.5f, 0}, {24, 1, 24});
        nav = &world.ensureSystem<NavigationWorld>();
        nav->setSettings(quickGeometrySettings());
    }
    // True when the straight line from kFrom to kTo is walkable.
    bool straightLineOpen() {
        // Builds anew on each call, so the answer reflects the colliders and settings of that
        // moment.
        EXPECT_TRUE(nav->build(world));
        return !nav->raycast(kFrom, kTo).hit;
    }
    World world;
    NavigationWorld* nav = nullptr;
};

// One change made to a fresh block, with `counts` saying whether the block should still end up in
// the mesh.
struct Exclusion {
    const char* name;
    std::function<void(GameObject& block, NavigationWorld& nav)> change;
    bool counts;
};

TEST_F(SceneGeometry, OnlyStaticSolidCollidersOnWalkableLayersCount) {
    const Exclusion cases[] = {
        {"plain static box", [](GameObject&, NavigationWorld&) {}, true},
        {"trigger",
         [](GameObject& b, NavigationWorld&) {
             b.getComponent<physics::Collider>()->setTrigger(true);
         },
         false},
        {"on a moving body",
         [](GameObject& b, NavigationWorld&) {
             b.addComponent<physics::RigidBody>().setUseGravity(false);
         },
         false},
        {"child of a moving body",
         [](GameObject& b, NavigationWorld&) {
             // The collider's own object has no body here. It is the body on the parent that makes
             // it movable, so the gathering has to look up the hierarchy.
             GameObject& parent = b.world().createObject("Cart");
             parent.addComponent<physics::RigidBody>().setKinematic(true);
             b.transform().setParent(&parent.transform());
         },
         false},
        {"layer left out",
         [](GameObject& b, NavigationWorld& navigation) {
             b.setLayer(5);
             NavigationSettings s = navigation.settings();
             // Clears bit 5 and leaves the other layers as they were, so the floor still counts.
             s.geometryLayers &= ~(1u << 5);
             navigation.setSettings(s);
         },
         false},
        {"layer kept",
         [](GameObject& b, NavigationWorld& navigation) {
             b.setLayer(5);
             NavigationSettings s = navigation.settings();
             // The shift binds tighter than the or, giving 32 + 1 = 33: layers 5 and 0. Bit 0
             // keeps the floor, which was never given a layer.
             s.geometryLayers = 1u << 5 | 1u;
             navigation.setSettings(s);
         },
         true},
        {"disabled collider",
         [](GameObject& b, NavigationWorld&) {
             b.getComponent<physics::Collider>()->setEnabled(false);
         },
         false},
        {"inactive object", [](GameObject& b, NavigationWorld&) { b.setActive(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& block = addStaticBox(world, "Block", {0, 1.5f, 0}, {2, 3, 8});
        c.change(block, *nav);
        // The block is the sole obstacle on the line, so the line is open exactly when the block
        // was left out.
        EXPECT_EQ(straightLineOpen(), !c.counts);
        // The cases share one world, so what a case added is removed at once, and the settings are
        // put back for the next one.
        world.destroyImmediate(block);
        if (GameObject* cart = world.findIncludingInactive("Cart")) world.destroyImmediate(*cart);
        nav->setSettings(quickGeometrySettings());
    }
}

struct ShapeCase {
    const char* name;
    std::function<void(World&)> make;
    // A point inside the obstacle's footprint that must not be walkable.
    Vec3 inside;
};

TEST_F(SceneGeometry, EveryColliderShapeBlocksWhereItStands) {
    const ShapeCase cases[] = {
        {"box turned and scaled",
         [](World& w) {
             // A size of (1, 2, 1) scaled by (2, 1, 6) is 2 by 2 by 6 m, then turned 45 degrees
             // about y. Losing the scale or the turn would move the blocked area.
             GameObject& o = addStaticBox(w, "Obstacle", {0, 1, 0}, {1, 2, 1});
             o.transform().setEulerAngles({0, 45, 0});
             o.transform().setLocalScale({2, 1, 6});
         },
         {0, 0, 0.5f}},
        {"sphere",
         [](World& w) {
             GameObject& o = w.createObject("Obstacle");
             o.transform().setPosition({0, 1, 0});
             // The centre is 1 m up, so at floor level the sphere is sqrt(4 - 1) = 1.73 m in
             // radius, and the probe at 1.2 m lies inside it.
             o.addComponent<physics::SphereCollider>().setRadius(2.0f);
         },
         {0, 0, 1.2f}},
        {"capsule lying along z",
         [](World& w) {
             GameObject& o = w.createObject("Obstacle");
             o.transform().setPosition({0, 0.8f, 0});
             auto& c = o.addComponent<physics::CapsuleCollider>();
             c.setRadius(1.0f);
             c.setHeight(8.0f);
             // Direction 2 is the z axis. The probe 3 m along z would be clear of an upright
             // capsule of radius 1, so a wrong axis is noticed.
             c.setDirection(2);
         },
         {0, 0, 3}},
        {"mesh wedge",
         [](World& w) {
             GameObject& o = w.createObject("Obstacle");
             o.transform().setPosition({0, 0, 0});
             auto& m = o.addComponent<physics::MeshCollider>();
             // A closed prism 3 m tall standing on a triangle.
             m.setMesh({{-1, 0, -4}, {1, 0, 0}, {-1, 0, 4}, {-1, 3, -4}, {1, 3, 0}, {-1, 3, 4}},
                       {0, 1, 2, 3, 5, 4, 0, 3, 4, 0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 3, 2, 3, 0});
         },
         {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(world);
        EXPECT_FALSE(straightLineOpen());
        // The 0.3 m reach is smaller than the agent radius, so mesh outside the obstacle's margin
        // cannot answer for a point inside it.
        EXPECT_FALSE(nav->samplePosition(c.inside, 0.3f));
        PathStatus status{};
        EXPECT_GE(nav->findPath(kFrom, kTo, &status).size(), 3u);
        EXPECT_EQ(status, PathStatus::Complete);
        world.destroyImmediate(*world.find("Obstacle"));
    }
}

TEST_F(SceneGeometry, MeshColliderFloorIsWalkable) {
    // The box floor has to go first, leaving the mesh collider as the one surface to walk on.
    world.destroyImmediate(*world.find("Floor"));
    GameObject& ground = world.createObject("Ground");
    ground.transform().setPosition({0, 2, 0});
    // The corners are ordered so that both triangles face up; the object's position lifts the flat
    // sheet to y = 2.
    ground.addComponent<physics::MeshCollider>().setMesh(
        {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}}, {0, 1, 2, 0, 2, 3});
    ASSERT_TRUE(nav->build(world));
    const auto p = nav->samplePosition({3, 2.5f, 3}, 1.0f);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->y, 2.0f, 0.25f);
}

TEST_F(SceneGeometry, ExtraSourcesAddToTheColliders) {
    nav->addGeometrySource([](World&, NavMeshGeometry& g) {
        // This box covers x from 25 to 35, well apart from the floor that ends at 12, so a hit
        // there can come from the added source alone.
        g.addBox({30, -0.5f, 0}, {5, 0.5f, 5});
    });
    // Two boxes of 12 triangles: the floor's collider and the one from the source.
    EXPECT_EQ(nav->gatherGeometry(world).triangleCount(), 24u);
    ASSERT_TRUE(nav->build(world));
    EXPECT_TRUE(nav->samplePosition({30, 0, 0}, 0.5f));
    EXPECT_TRUE(nav->samplePosition({0, 0, 0}, 0.5f));
}

}  // namespace
}  // namespace engine::nav
