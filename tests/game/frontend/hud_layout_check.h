#pragma once
// What a phone player needs of any screen: no two controls a finger could hit at once, no
// control or text under the screen's rounded edge (a 3 % margin), and texts tall enough to
// read (3 % of the screen height). The check walks every live control and text.

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"

namespace hudcheck {

using namespace engine;

inline bool related(const GameObject& a, const GameObject& b) {
    return &a == &b || a.transform().isChildOf(b.transform()) ||
           b.transform().isChildOf(a.transform());
}

inline float overlapArea(const ui::Rect& a, const ui::Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

inline std::string describe(const ui::Rect& r) {
    return fmt::format("({:.0f},{:.0f} {:.0f}x{:.0f})", r.x, r.y, r.width, r.height);
}

// The phone shapes every screen is checked at.
struct Aspect {
    const char* name;
    int width, height;
};
inline constexpr Aspect kPhoneAspects[] = {
    {"16:9", 1280, 720}, {"19.5:9", 1560, 720}, {"4:3", 960, 720}};

struct Control {
    const GameObject* object;
    ui::Rect rect;
};

// Every problem found, one line each; empty when the screen is fine.
inline std::vector<std::string> layoutProblems(World& world) {
    std::vector<std::string> problems;
    const float width = static_cast<float>(world.device().screenWidth());
    const float height = static_cast<float>(world.device().screenHeight());
    const float mx = 0.03f * width, my = 0.03f * height;
    auto insideMargin = [&](const ui::Rect& r) {
        return r.x >= mx - 0.5f && r.y >= my - 0.5f && r.x + r.width <= width - mx + 0.5f &&
               r.y + r.height <= height - my + 0.5f;
    };

    std::vector<Control> controls;
    for (ui::Widget* w : world.findComponents<ui::Widget>()) {
        if (!w->handlesPointer() || !w->isActiveAndEnabled() || !w->raycastTarget()) continue;
        const ui::RectTransform* rt = w->rectTransform();
        if (!rt) continue;
        const ui::Rect r = rt->screenRect();
        // A touch area over most of the screen (the look pad) is a background, not a control.
        if (r.width * r.height > 0.5f * width * height) continue;
        // One control per object, however many widgets it carries.
        if (std::any_of(controls.begin(), controls.end(),
                        [&](const Control& c) { return c.object == &w->gameObject(); }))
            continue;
        controls.push_back({&w->gameObject(), r});
    }
    // Panels a finger cannot reach through: solid backgrounds that are not the whole screen.
    std::vector<Control> panels;
    for (ui::Image* image : world.findComponents<ui::Image>()) {
        if (!image->isActiveAndEnabled() || image->colour().a < 0.5f) continue;
        const ui::RectTransform* rt = image->rectTransform();
        if (!rt) continue;
        const ui::Rect r = rt->screenRect();
        const float share = r.width * r.height / (width * height);
        if (share < 0.08f || share > 0.6f) continue;
        panels.push_back({&image->gameObject(), r});
    }
    for (const Control& panel : panels)
        for (const Control& c : controls)
            if (!related(*panel.object, *c.object) && overlapArea(panel.rect, c.rect) > 1)
                problems.push_back(fmt::format("panel {} {} covers {} {}", panel.object->name(),
                                               describe(panel.rect), c.object->name(),
                                               describe(c.rect)));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& a = controls[i];
        if (!insideMargin(a.rect))
            problems.push_back(fmt::format("{} {} is outside the safe margin", a.object->name(),
                                           describe(a.rect)));
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Control& b = controls[j];
            if (related(*a.object, *b.object)) continue;
            if (overlapArea(a.rect, b.rect) > 1)
                problems.push_back(fmt::format("{} {} overlaps {} {}", a.object->name(),
                                               describe(a.rect), b.object->name(),
                                               describe(b.rect)));
        }
    }
    for (ui::Text* t : world.findComponents<ui::Text>()) {
        if (!t->isActiveAndEnabled() || t->displayedText().empty()) continue;
        const ui::RectTransform* rt = t->rectTransform();
        if (!rt) continue;
        const ui::Placement p = rt->placement();
        const float pixels = t->fontSize() * p.unitScale.y;
        if (pixels < 0.03f * height - 0.5f)
            problems.push_back(fmt::format("text {} \"{}\" is {:.0f} px, under 3 % of {:.0f}",
                                           t->gameObject().name(), t->displayedText(), pixels,
                                           height));
        if (!insideMargin(p.rect))
            problems.push_back(fmt::format("text {} \"{}\" {} is outside the safe margin",
                                           t->gameObject().name(), t->displayedText(),
                                           describe(p.rect)));
    }
    return problems;
}

}  // namespace hudcheck
