#pragma once
// The screen-marker kit: a marker over an object points the player at it (an icon over the
// object when it is on screen, an arrow at the screen edge when not). The kit's single
// ScreenMarkers system keeps every marker and knows the current one: the marker shown most
// recently that is still shown. Game code hides the current marker, or shows and hides the
// marker of a given object.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/system.h"

namespace kits::markers {

class ScreenMarkers;

class ScreenMarker : public engine::Component {
  public:
    std::string label;                      // short text under the icon ("Go here")
    engine::Vec4 colour{1, 0.8f, 0.1f, 1};  // icon colour
    // The mark inside the disc when shapes are asked for instead of colour alone: "!" a place
    // to go, "X" someone to fight.
    std::string icon = "!";
    engine::Vec3 offset{0, 2.5f, 0};  // above the object's origin

    void show();
    void hide();
    bool shown() const { return mShown; }
    engine::Vec3 worldPoint() const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Markers start shown unless told otherwise before the object becomes active.
    bool showOnEnable = true;

  private:
    friend class ScreenMarkers;
    ScreenMarkers& kit() const;
    bool mShown = false;
    unsigned long mShownOrder = 0;
};

// Where a marker falls on screen this frame, for the interface to draw.
struct MarkerPlacement {
    const ScreenMarker* marker = nullptr;
    engine::Vec2 screen{0, 0};  // pixels from the bottom-left
    bool onScreen = false;      // false: clamped to the screen edge, pointing the way
    float distance = 0;         // metres from the camera
};

class ScreenMarkers : public engine::System {
  public:
    explicit ScreenMarkers(engine::World& world) : mWorld(world) {}

    // The marker shown most recently that is still shown, or null.
    ScreenMarker* current() const;
    void hideCurrent();
    // The marker on this object (not its children), if any.
    static ScreenMarker* markerOf(const engine::GameObject& object);
    static void showMarkerOf(const engine::GameObject& object);
    static void hideMarkerOf(const engine::GameObject& object);

    const std::vector<engine::Ref<ScreenMarker>>& markers() const { return mMarkers; }
    // Markers also show their icon inside the disc and an arrow for the way, so they read
    // without telling colours apart.
    bool shapeCues() const { return mShapeCues; }
    void setShapeCues(bool on) { mShapeCues = on; }
    // Placements of every shown marker through the main camera; empty without one.
    std::vector<MarkerPlacement> placements() const;
    // Where one marker falls this frame; nothing when it is hidden or there is no camera.
    std::optional<MarkerPlacement> placementOf(const ScreenMarker& marker) const;

  private:
    friend class ScreenMarker;
    void add(ScreenMarker& m);
    void remove(ScreenMarker& m);
    unsigned long nextOrder() { return ++mOrder; }

    engine::World& mWorld;
    bool mShapeCues = false;
    std::vector<engine::Ref<ScreenMarker>> mMarkers;
    unsigned long mOrder = 0;
};

}  // namespace kits::markers
