// The current marker is the one shown most recently that is still shown.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "kits/markers/screen_marker.h"

using namespace engine;
using kits::markers::ScreenMarker;
using kits::markers::ScreenMarkers;

// Walks one pair of markers through every way of losing and regaining the current place. Both are
// shown as soon as they are added, so goal, added last, starts as current.
TEST(ScreenMarkers, CurrentIsTheLatestShownAndHidingItFallsBack) {
    World world;
    auto& start = world.createObject("startPoint").addComponent<ScreenMarker>();
    auto& goal = world.createObject("goal").addComponent<ScreenMarker>();
    auto& kit = world.ensureSystem<ScreenMarkers>();
    EXPECT_EQ(kit.current(), &goal);
    kit.hideCurrent();
    EXPECT_FALSE(goal.shown());
    EXPECT_EQ(kit.current(), &start);
    // Showing goal again makes it the latest once more, ahead of start, which had stayed visible
    // all along.
    ScreenMarkers::showMarkerOf(goal.gameObject());
    EXPECT_EQ(kit.current(), &goal);
    goal.gameObject().setActive(false);
    EXPECT_EQ(kit.current(), &start) << "a marker on an inactive object is not current";
    kit.hideCurrent();
    // The first call hid start and goal's object is inactive, so this one finds no current marker
    // and must do nothing.
    kit.hideCurrent();
    EXPECT_EQ(kit.current(), nullptr);
}

TEST(ScreenMarkers, ADestroyedMarkerLeavesTheKit) {
    World world;
    auto& m = world.createObject("robber").addComponent<ScreenMarker>();
    auto& kit = world.ensureSystem<ScreenMarkers>();
    world.destroy(m.gameObject());
    // The object goes during this frame, so the marker reference must not be used after it.
    world.frame(1 / 60.0);
    EXPECT_EQ(kit.current(), nullptr);
    EXPECT_TRUE(kit.markers().empty());
    ScreenMarkers::hideMarkerOf(world.createObject("plain"));  // no marker: nothing happens
}
