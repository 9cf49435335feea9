// The overlay shows the current marker over its target on screen, and at the screen edge
// pointing the way, with the distance, when the target is off screen.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "kits/markers/marker_overlay.h"
#include "kits/markers/screen_marker.h"

using namespace engine;
using kits::markers::MarkerOverlay;
using kits::markers::ScreenMarker;

namespace {

// A scene with a main camera, a canvas that carries the overlay and one object that carries a
// marker. The camera stays at the origin looking along +Z, so a test chooses between on screen and
// off screen just by moving the target before a frame.
class OverlayScene : public testing::Test {
  protected:
    OverlayScene() {
        GameObject& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<render::Camera>();
        GameObject& canvas = world.createObject("gameCanvas");
        canvas.addComponent<ui::Canvas>();
        overlay = &canvas.addComponent<MarkerOverlay>();
        target = &world.createObject("goal");
        marker = &target->addComponent<ScreenMarker>();
        marker->label = "Station";
        // Without an offset the marker sits exactly at the target's position, which lets a test
        // expect the middle of the screen.
        marker->offset = Vec3(0);
    }
    void frame() { world.frame(1.0 / 60); }
    // The size is read from the device, so the expectations hold at whatever resolution the world
    // runs.
    Vec2 screen() {
        return {static_cast<float>(world.device().screenWidth()),
                static_cast<float>(world.device().screenHeight())};
    }

    World world;
    MarkerOverlay* overlay = nullptr;
    GameObject* target = nullptr;
    ScreenMarker* marker = nullptr;
};

TEST_F(OverlayScene, OnScreenItSitsOverTheTargetWithItsDistance) {
    // Straight ahead of the camera at 12 m, so the marker belongs in the middle of the screen and
    // the distance comes out as a whole number.
    target->transform().setPosition({0, 0, 12});
    frame();
    ASSERT_TRUE(overlay->showing());
    EXPECT_FALSE(overlay->pointing());
    EXPECT_NEAR(overlay->shownAt().x, screen().x / 2, 2);
    EXPECT_NEAR(overlay->shownAt().y, screen().y / 2, 2);
    EXPECT_EQ(overlay->distanceText()->text(), "12 m");
    EXPECT_TRUE(world.find("gameCanvas/MarkerLabel"));
}

TEST_F(OverlayScene, BehindTheCameraItPointsFromTheScreenEdge) {
    target->transform().setPosition({-5, 0, -30});
    frame();
    ASSERT_TRUE(overlay->showing());
    EXPECT_TRUE(overlay->pointing());
    EXPECT_TRUE(world.find("gameCanvas/MarkerPointer"));
    const Vec2 at = overlay->shownAt();
    const float margin = overlay->edgeMargin;
    // Accepts a place within one pixel of any of the four lines that lie edgeMargin inside the
    // screen. Which side is used is left open, and the margin comes from the overlay so a new
    // setting does not break the test.
    const bool onEdge = std::abs(at.x - margin) < 1 || std::abs(at.x - (screen().x - margin)) < 1 ||
                        std::abs(at.y - margin) < 1 || std::abs(at.y - (screen().y - margin)) < 1;
    EXPECT_TRUE(onEdge) << at.x << ", " << at.y;
}

TEST_F(OverlayScene, NothingShowsWithoutACurrentMarker) {
    target->transform().setPosition({0, 0, 12});
    frame();
    // The marker is hidden only after a frame has shown it, so the next frame has to take visible
    // widgets away again.
    marker->hide();
    frame();
    EXPECT_FALSE(overlay->showing());
    // Finding by path passes over inactive objects, so these tests use it to ask whether a widget
    // is visible.
    EXPECT_FALSE(world.find("gameCanvas/MarkerIcon")) << "hidden widgets are inactive";
}

TEST_F(OverlayScene, WithShapeCuesTheMarkerCarriesItsIconAndAnArrowNotColourAlone) {
    // The setting belongs to the world's ScreenMarkers system and not to the overlay, which picks
    // it up in the next frame.
    world.ensureSystem<kits::markers::ScreenMarkers>().setShapeCues(true);
    marker->icon = "X";
    target->transform().setPosition({0, 0, 12});
    frame();
    ASSERT_TRUE(world.find("gameCanvas/MarkerGlyph"));
    EXPECT_EQ(overlay->iconText()->text(), "X");
    EXPECT_FALSE(world.find("gameCanvas/MarkerArrow")) << "on screen nothing points";

    // Off to the left and behind: an arrow shows the way instead of a coloured dot.
    target->transform().setPosition({-30, 0, -5});
    frame();
    ASSERT_TRUE(overlay->pointing());
    EXPECT_TRUE(world.find("gameCanvas/MarkerArrow"));
    EXPECT_FALSE(world.find("gameCanvas/MarkerPointer"));
    const std::string arrow = overlay->arrowText()->text();
    // Left, up-left and down-left are all accepted: the target's side is certain, but for a point
    // behind the camera the vertical part is left open.
    EXPECT_TRUE(arrow == "\u2190" || arrow == "\u2196" || arrow == "\u2199") << arrow;

    // The target has not moved, so the marker still points. One frame swaps the glyph and the
    // arrow for the plain pointer.
    world.ensureSystem<kits::markers::ScreenMarkers>().setShapeCues(false);
    frame();
    EXPECT_FALSE(world.find("gameCanvas/MarkerGlyph"));
    EXPECT_FALSE(world.find("gameCanvas/MarkerArrow"));
    EXPECT_TRUE(world.find("gameCanvas/MarkerPointer"));
}

}  // namespace
