/*
 * Turns a touch layout into places, sizes and opacities for the on-screen controls, and judges
 * whether the result is playable. The first placement of a control records its scene-built state
 * in a DesignedPlace on the control itself; each placement is computed from that record, never
 * from the current state. Checking measures the live rectangles, so a layout has to be applied
 * before it can be judged. At scene start the guard does so in turn: read, apply, check, and fall
 * back to the designed layout if the check names a problem.
 */
#include "game/frontend/touch_layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/preference_store.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game::frontend {

namespace {

constexpr std::string_view kLeftHanded = "TouchLeftHanded";

std::string key(std::string_view control, std::string_view part) {
    return fmt::format("TouchLayout.{}.{}", control, part);
}

// How the scene built a control, before any layout.
class DesignedPlace : public engine::Component {
  public:
    engine::Vec2 anchorMin, anchorMax, position;
    std::vector<std::pair<engine::Ref<engine::ui::Image>, float>> alphas;
};

// The first call copies the control's current state, so it has to run before anything here alters
// the control; later calls return that same record. A control already moved or faded by then would
// have the altered state taken as its design.
DesignedPlace& designedOf(engine::GameObject& control) {
    if (auto* d = control.getComponent<DesignedPlace>()) return *d;
    auto& d = control.addComponent<DesignedPlace>();
    if (auto* rect = control.getComponent<engine::ui::RectTransform>()) {
        d.anchorMin = rect->anchorMin();
        d.anchorMax = rect->anchorMax();
        d.position = rect->anchoredPosition();
    }
    for (auto* image : control.getComponentsInChildren<engine::ui::Image>(true))
        d.alphas.emplace_back(*image, image->colour().a);
    return d;
}

// Anchors, position, scale and alpha are set outright from the designed record, so a default
// ControlLayout restores the design. A control without a RectTransform is left alone, its opacity
// included.
void place(engine::GameObject& control, const ControlLayout& l, bool leftHanded) {
    auto* rect = control.getComponent<engine::ui::RectTransform>();
    if (!rect) return;
    DesignedPlace& d = designedOf(control);
    engine::Vec2 min = d.anchorMin, max = d.anchorMax, at = d.position + l.offset;
    // Anchors 0.8 to 0.9 become 0.1 to 0.2. The offset was added before the flip, so a designed x
    // of -100 with an offset of 30 gives -70, then 70.
    if (leftHanded) {
        // Mirrored about the screen's middle: right thumb's corner becomes the left's.
        min.x = 1 - d.anchorMax.x;
        // Taken from the record because min.x has already been overwritten; the old minimum
        // becomes the new maximum, which keeps min below max.
        max.x = 1 - d.anchorMin.x;
        at.x = -at.x;
    }
    rect->setAnchors(min, max);
    rect->setAnchoredPosition(at);
    control.transform().setLocalScale(engine::Vec3(l.size, l.size, 1));
    // Only alpha is replaced, so a tint changed since the record was made survives. A designed
    // alpha of 0.5 at opacity 0.4 gives 0.2. Images that no longer exist are skipped.
    for (auto& [image, alpha] : d.alphas)
        if (auto* i = image.get()) {
            auto c = i->colour();
            c.a = alpha * l.opacity;
            i->setColour(c);
        }
}

// Looks at direct children only and takes the first match; null when there is none.
engine::GameObject* childNamed(engine::GameObject& root, std::string_view name) {
    for (engine::Transform* t : root.transform().children())
        if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
}

}  // namespace

// A control missing from the map has the default layout: no offset, full size, designed opacity.
ControlLayout TouchLayout::of(std::string_view control) const {
    auto it = controls.find(control);
    return it == controls.end() ? ControlLayout{} : it->second;
}

// Uses the same steps as write(), so a rounded layout shows what a later read brings back. A size
// of 1.237 becomes 1.24.
TouchLayout TouchLayout::rounded() const {
    TouchLayout out = *this;
    for (auto& [name, l] : out.controls) {
        l.offset = {std::round(l.offset.x), std::round(l.offset.y)};
        l.size = std::round(l.size * 100) / 100;
        l.opacity = std::round(l.opacity * 100) / 100;
    }
    return out;
}

// The fallback changes only what is shown: the stored values stay as they are, and the check is
// made afresh at the next start.
void TouchLayoutGuard::onStart() {
    TouchLayout layout = TouchLayout::read(world().prefs());
    applyTouchLayout(gameObject(), layout);
    if (const std::string problem = touchLayoutProblem(gameObject()); !problem.empty()) {
        world().log().warn("Touch layout not used ({}); the controls keep their places", problem);
        layout = {};
        applyTouchLayout(gameObject(), layout);
    }
    // Done after the check, so these buttons follow the hand actually in use: a refused layout has
    // been replaced by a right-handed one. They are sought in the whole world and get no offset,
    // size or fade of their own.
    for (std::string_view name : TouchLayout::kMissionButtons)
        if (engine::GameObject* button = world().findIncludingInactive(name))
            place(*button, {}, layout.leftHanded);
}

TouchLayout TouchLayout::read(const engine::PreferenceStore& store) {
    TouchLayout layout;
    layout.leftHanded = store.getInt(kLeftHanded) == 1;
    for (std::string_view c : kControls) {
        ControlLayout l;
        // Out-of-range values (a hand-edited store) are held to what the editor allows.
        l.offset = {static_cast<float>(std::clamp(store.getInt(key(c, "x")), -4000, 4000)),
                    static_cast<float>(std::clamp(store.getInt(key(c, "y")), -4000, 4000))};
        // Stored as a percentage, with 100 for a missing key. A stored 300 becomes 3.0 and is held
        // to 1.6.
        l.size = std::clamp(static_cast<float>(store.getInt(key(c, "size"), 100)) / 100.0f,
                            kMinSize, kMaxSize);
        l.opacity = std::clamp(static_cast<float>(store.getInt(key(c, "alpha"), 100)) / 100.0f,
                               kMinOpacity, kMaxOpacity);
        // Default entries are left out, so a store with no changes reads back equal to
        // TouchLayout{}.
        if (!(l == ControlLayout{})) layout.controls[std::string(c)] = l;
    }
    return layout;
}

// Clears the old keys first; otherwise a control returned to its default, which is skipped below,
// would keep its former values in the store.
void TouchLayout::write(engine::PreferenceStore& store) const {
    reset(store);
    if (leftHanded) store.setInt(kLeftHanded, 1);
    for (const auto& [name, l] : controls) {
        if (l == ControlLayout{}) continue;
        store.setInt(key(name, "x"), static_cast<int>(std::lround(l.offset.x)));
        store.setInt(key(name, "y"), static_cast<int>(std::lround(l.offset.y)));
        store.setInt(key(name, "size"), static_cast<int>(std::lround(l.size * 100)));
        store.setInt(key(name, "alpha"), static_cast<int>(std::lround(l.opacity * 100)));
    }
}

void TouchLayout::reset(engine::PreferenceStore& store) {
    store.deleteKey(kLeftHanded);
    for (std::string_view c : kControls)
        for (const char* part : {"x", "y", "size", "alpha"})
            store.deleteKey(key(c, part));
}

void applyTouchLayout(engine::GameObject& root, const TouchLayout& layout) {
    for (std::string_view c : TouchLayout::kControls)
        if (engine::GameObject* control = childNamed(root, c))
            place(*control, layout.of(c), layout.leftHanded);
    // The crawling stick has no entry of its own in kControls, so it borrows the walking stick's
    // layout, applied to its own designed place.
    if (engine::GameObject* crawl = childNamed(root, "CrawlJoystick"))
        place(*crawl, layout.of("WalkJoystick"), layout.leftHanded);
    for (std::string_view c : TouchLayout::kReserved)
        if (engine::GameObject* slot = childNamed(root, c)) place(*slot, {}, layout.leftHanded);
}

// Reserved slots are measured first, so in a clash with one the movable control is named as the
// offender. Missing or inactive controls are passed over, and CrawlJoystick is in neither list, so
// it is not compared with the walking stick.
std::string touchLayoutProblem(engine::GameObject& root) {
    const float width = static_cast<float>(root.world().device().screenWidth());
    const float height = static_cast<float>(root.world().device().screenHeight());
    const float mx = 0.03f * width, my = 0.03f * height;
    struct Placed {
        std::string_view name;
        engine::ui::Rect rect;
    };
    std::vector<Placed> placed;
    std::vector<std::string_view> names(std::begin(TouchLayout::kReserved),
                                        std::end(TouchLayout::kReserved));
    names.insert(names.end(), std::begin(TouchLayout::kControls), std::end(TouchLayout::kControls));
    for (std::string_view c : names) {
        engine::GameObject* control = childNamed(root, c);
        if (!control || !control->activeSelf()) continue;
        auto* rect = control->getComponent<engine::ui::RectTransform>();
        if (!rect) continue;
        const engine::ui::Rect r = rect->screenRect();
        // On a 2000 by 1000 screen the margins are 60 and 30 pixels. The half pixel of slack keeps
        // float error from refusing a control that sits exactly on the margin.
        if (r.x < mx - 0.5f || r.y < my - 0.5f || r.x + r.width > width - mx + 0.5f ||
            r.y + r.height > height - my + 0.5f)
            return fmt::format("{} reaches past the screen's edge", c);
        for (const Placed& p : placed) {
            // The shared width is the nearer right edge less the farther left edge: spans 100 to
            // 200 and 190 to 300 share 10. Zero or less means they only touch or lie apart, and
            // both directions must overlap to count.
            const float w =
                std::min(r.x + r.width, p.rect.x + p.rect.width) - std::max(r.x, p.rect.x);
            const float h =
                std::min(r.y + r.height, p.rect.y + p.rect.height) - std::max(r.y, p.rect.y);
            if (w > 0.5f && h > 0.5f) return fmt::format("{} lies over {}", c, p.name);
        }
        placed.push_back({c, r});
    }
    return {};
}

}  // namespace game::frontend
