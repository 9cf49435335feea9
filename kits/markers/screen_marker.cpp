/*
 * Markers join their world's ScreenMarkers system when created and leave it when destroyed.
 * Showing one stamps it with a rising number, and the current marker is the highest stamp among
 * those shown and active, so hiding it brings back the one shown before. Placements are computed
 * from the main camera on request and not stored.
 */
#include "kits/markers/screen_marker.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace kits::markers {

using namespace engine;

ScreenMarkers& ScreenMarker::kit() const {
    return world().ensureSystem<ScreenMarkers>();
}

void ScreenMarker::onCreate() {
    kit().add(*this);
}

// Disabling forgets that a marker was shown, so it returns only through this flag, and then as the
// newest.
void ScreenMarker::onEnable() {
    if (showOnEnable) show();
}

void ScreenMarker::onDisable() {
    mShown = false;
}

void ScreenMarker::onDestroy() {
    kit().remove(*this);
}

// Showing a marker that is already shown renews its stamp and makes it the newest again.
void ScreenMarker::show() {
    mShown = true;
    mShownOrder = kit().nextOrder();
}

void ScreenMarker::hide() {
    mShown = false;
}

Vec3 ScreenMarker::worldPoint() const {
    return transform().position() + offset;
}

void ScreenMarkers::add(ScreenMarker& m) {
    mMarkers.emplace_back(m);
}

void ScreenMarkers::remove(ScreenMarker& m) {
    // References whose marker is already gone are swept out along with the one asked for.
    mMarkers.erase(std::remove_if(mMarkers.begin(), mMarkers.end(),
                                  [&](const Ref<ScreenMarker>& r) { return !r || r.get() == &m; }),
                   mMarkers.end());
}

ScreenMarker* ScreenMarkers::current() const {
    ScreenMarker* best = nullptr;
    for (const auto& r : mMarkers) {
        ScreenMarker* m = r.get();
        if (!m || !m->shown() || !m->isActiveAndEnabled()) continue;
        if (!best || m->mShownOrder > best->mShownOrder) best = m;
    }
    return best;
}

void ScreenMarkers::hideCurrent() {
    if (ScreenMarker* m = current()) m->hide();
}

ScreenMarker* ScreenMarkers::markerOf(const GameObject& object) {
    return object.getComponent<ScreenMarker>();
}

void ScreenMarkers::showMarkerOf(const GameObject& object) {
    if (ScreenMarker* m = markerOf(object)) m->show();
}

void ScreenMarkers::hideMarkerOf(const GameObject& object) {
    if (ScreenMarker* m = markerOf(object)) m->hide();
}

std::optional<MarkerPlacement> ScreenMarkers::placementOf(const ScreenMarker& m) const {
    if (!m.shown() || !m.isActiveAndEnabled()) return std::nullopt;
    render::Camera* camera = render::Camera::main(mWorld);
    if (!camera) return std::nullopt;
    const float width = static_cast<float>(mWorld.device().screenWidth());
    const float height = static_cast<float>(mWorld.device().screenHeight());
    const float margin = 40.0f;
    const Vec3 p = camera->worldToScreenPoint(m.worldPoint());
    MarkerPlacement placement{&m, {p.x, p.y}, false, std::abs(p.z)};
    placement.onScreen = p.z > 0 && p.x >= 0 && p.x <= width && p.y >= 0 && p.y <= height;
    if (!placement.onScreen) {
        // Behind the camera the projection mirrors: flip it so the arrow points the way.
        Vec2 d = Vec2(p.x, p.y) - Vec2(width, height) * 0.5f;
        if (p.z <= 0) d = -d;
        if (glm::length(d) < 1e-3f) d = {0, -1};
        // Each factor would bring one axis to its margin, and the smaller reaches its edge first.
        // On 1920 by 1080 with d = (1000, 100), sx is 0.92 and sy is 5, so the point lands at
        // (1880, 632). The 1e-3 floor avoids dividing by zero.
        const float sx = (width * 0.5f - margin) / std::max(std::abs(d.x), 1e-3f);
        const float sy = (height * 0.5f - margin) / std::max(std::abs(d.y), 1e-3f);
        placement.screen = Vec2(width, height) * 0.5f + d * std::min(sx, sy);
    }
    return placement;
}

std::vector<MarkerPlacement> ScreenMarkers::placements() const {
    std::vector<MarkerPlacement> out;
    for (const auto& r : mMarkers)
        if (const ScreenMarker* m = r.get())
            if (auto placement = placementOf(*m)) out.push_back(*placement);
    return out;
}

}  // namespace kits::markers
