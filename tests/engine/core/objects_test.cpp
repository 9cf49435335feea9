// Transforms, finding objects and components, weak handles.
#include <gtest/gtest.h>

#include "engine/core/world.h"

using namespace engine;

namespace {
// Each component is checked with EXPECT, so one failure still lets the other two report; eps is an
// absolute difference, which fits the small coordinates used in these tests.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, ChildFollowsParentPositionRotationAndScale) {
    World world;
    GameObject& parent = world.createObject("parent");
    GameObject& child = world.createObject("child", &parent.transform());
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
    // The parent scales, then turns, then moves the child's local offset: (0, 0, 1) doubles to (0,
    // 0, 2), yaw 90 turns that to (2, 0, 0), and adding (10, 0, 0) gives (12, 0, 0).
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().forward(), {1, 0, 0});
    // The inverse undoes those steps backwards: less the position it is (2, 0, 0), turned back (0,
    // 0, 2), halved (0, 0, 1).
    expectNear(parent.transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});

    // Re-parenting keeps the world placement.
    child.transform().setParent(nullptr);
    expectNear(child.transform().position(), {12, 0, 0});
    // The child was given no scale of its own; the 2 comes from the former parent and is taken
    // over so that the world size stays the same.
    expectNear(child.transform().lossyScale(), {2, 2, 2});
    // A transform under itself would form a cycle, so setParent refuses and says so by returning
    // false.
    EXPECT_FALSE(parent.transform().setParent(&parent.transform()));
}

TEST(Transform, EulerAnglesRoundTripInDegrees) {
    const Vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {350, 10, 270}, {10, 200, 5}};
    for (const Vec3& e : cases) {
        const Quat q = fromEulerDegrees(e);
        // Rotations are compared instead of angles, because several Euler triples describe one
        // rotation: {10, 200, 5} may come back as other numbers and still be right.
        const Quat back = fromEulerDegrees(toEulerDegrees(q));
        EXPECT_LT(angleBetween(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    // Yaw 90 turns forward (+Z) to +X; pitch 90 turns it down to -Y.
    expectNear(fromEulerDegrees({0, 90, 0}) * axis::forward, {1, 0, 0});
    expectNear(fromEulerDegrees({90, 0, 0}) * axis::forward, {0, -1, 0});
}

TEST(Transform, LookAtAndRotate) {
    World world;
    Transform& t = world.createObject("cam").transform();
    t.setPosition({0, 0, 0});
    t.lookAt(Vec3{0, 0, -5});
    expectNear(t.forward(), {0, 0, -1});
    expectNear(t.up(), {0, 1, 0});
    // Yaw 90 takes +Z to +X and so -Z to -X. The object is upright here, so turning about its own
    // up axis or the world's gives the same result.
    t.rotate({0, 90, 0});
    expectNear(t.forward(), {-1, 0, 0});
    t.setPosition({1, 0, 0});
    // The orbit moves the position itself: a quarter turn about +Y through the origin carries (1,
    // 0, 0) to (0, 0, -1).
    t.rotateAround({0, 0, 0}, axis::up, 90);
    expectNear(t.position(), {0, 0, -1});
}

TEST(Objects, FindByNamePathTagAndComponent) {
    World world;
    struct Marker : Component {};
    GameObject& canvas = world.createObject("gameCanvas");
    GameObject& pause = world.createObject("pauseBtn", &canvas.transform());
    pause.addComponent<Marker>();
    GameObject& hero = world.createObject("hero");
    hero.setTag("Player");
    EXPECT_EQ(world.find("gameCanvas/pauseBtn"), &pause);
    // A bare name also matches an object below another one, while a name with a slash follows the
    // path from parent to child.
    EXPECT_EQ(world.find("pauseBtn"), &pause);
    EXPECT_EQ(world.find("gameCanvas/nothing"), nullptr);
    EXPECT_EQ(world.findWithTag("Player"), &hero);
    EXPECT_EQ(canvas.getComponentInChildren<Marker>(), pause.getComponent<Marker>());
    // The upward search starts at the object itself, so its own component counts. From the canvas
    // the same search finds nothing, since it does not look down at children.
    EXPECT_EQ(pause.getComponentInParent<Marker>(), pause.getComponent<Marker>());
    EXPECT_EQ(canvas.getComponentInParent<Marker>(), nullptr);

    canvas.setActive(false);
    // Only the canvas is switched off. The button is inactive through its ancestor, and that is
    // enough to hide it from find and findComponent unless inactive objects are asked for.
    EXPECT_FALSE(pause.activeInHierarchy());
    EXPECT_EQ(world.find("gameCanvas/pauseBtn"), nullptr);
    EXPECT_EQ(world.findIncludingInactive("gameCanvas/pauseBtn"), &pause);
    EXPECT_EQ(world.findComponent<Marker>(), nullptr);
    EXPECT_EQ(world.findComponent<Marker>(true), pause.getComponent<Marker>());
}

TEST(Objects, LayersOutsideTheRangeAreRefused) {
    World world;
    GameObject& o = world.createObject("o");
    o.setLayer(9);
    // 32 is the first value past the top. The earlier 9 shows that a refused layer leaves the last
    // valid one in place.
    o.setLayer(32);
    EXPECT_EQ(o.layer(), 9);
    EXPECT_TRUE(world.log().contains("Layer 32 of o is outside 0..31; kept 9"));
}

TEST(Objects, WeakHandlesGoEmptyWithTheirTarget) {
    World world;
    GameObject& parent = world.createObject("parent");
    GameObject& child = world.createObject("child", &parent.transform());
    Ref<GameObject> p = parent.ref(), c = child.ref();
    Ref<GameObject> copy = c;
    // This takes effect inside the call, so the handles are checked with no frame in between. The
    // plain references parent and child are not used after this point; only the handles can tell
    // that their objects are gone.
    world.destroyImmediate(parent);
    EXPECT_FALSE(p);
    EXPECT_FALSE(c) << "children go with their parent";
    EXPECT_FALSE(copy);
    EXPECT_EQ(copy.get(), nullptr);
    world.frame(1 / 60.0);
    EXPECT_EQ(world.objectCount(), 0u);
}

// What a system that skips unchanged transforms relies on: any change of the transform or of
// an ancestor shows, and nothing else does.
TEST(Transform, ChangeStampsSeeOwnAndAncestorChangesOnly) {
    World world;
    GameObject& root = world.createObject("root");
    GameObject& child = world.createObject("child", &root.transform());
    GameObject& other = world.createObject("other");
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool childChanged;
    };
    // The cases share one world and run in order, each building on the last: the ones about the
    // old and the new parent hold only because the re-parenting comes before them. Re-parenting
    // itself counts as a change.
    const std::vector<Case> cases = {
        {"nothing", [] {}, false},
        {"another object moves",
         [&] {
             other.transform().setPosition({1, 2, 3});
         },
         false},
        {"the child moves",
         [&] {
             child.transform().setLocalPosition({0, 1, 0});
         },
         true},
        {"the root turns",
         [&] {
             root.transform().setEulerAngles({0, 30, 0});
         },
         true},
        {"the root scales",
         [&] {
             root.transform().setLocalScale({2, 2, 2});
         },
         true},
        {"the child is re-parented", [&] { child.transform().setParent(&other.transform()); },
         true},
        {"the old parent moves",
         [&] {
             root.transform().setPosition({5, 0, 0});
         },
         false},
        {"the new parent moves",
         [&] {
             other.transform().setPosition({0, 0, 9});
         },
         true},
        {"the child is turned by world rotation",
         [&] {
             child.transform().setRotation(fromEulerDegrees({10, 0, 0}));
         },
         true},
    };
    for (const Case& c : cases) {
        // The stamp is read afresh before each change, so changes made by earlier cases lie behind
        // it and do not count.
        const std::uint64_t seen = Transform::latestStamp();
        c.apply();
        EXPECT_EQ(child.transform().changedSince(seen), c.childChanged) << c.change;
    }
}

TEST(Objects, ComponentLookupsFollowComponentsComingAndGoing) {
    World world;
    GameObject& o = world.createObject("o");
    struct First : Component {};
    struct Second : Component {};
    // Asking before anything is added matters: a lookup that remembered this miss would fail the
    // next check.
    EXPECT_EQ(o.getComponent<First>(), nullptr);
    auto& first = o.addComponent<First>();
    EXPECT_EQ(o.getComponent<First>(), &first) << "a component added after a miss is found";
    EXPECT_EQ(o.getComponent<Component>(), &first) << "lookups by base class find the first";
    auto& second = o.addComponent<Second>();
    EXPECT_EQ(o.getComponent<Second>(), &second);
    // The destroyed component is looked up only after a frame has run, and first must not be used
    // from then on.
    world.destroy(first);
    world.frame(1 / 60.0);
    EXPECT_EQ(o.getComponent<First>(), nullptr) << "a destroyed component is not found";
    EXPECT_EQ(o.getComponent<Component>(), &second);
    auto& again = o.addComponent<First>();
    EXPECT_EQ(o.getComponent<First>(), &again);
}
