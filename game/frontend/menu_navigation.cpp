/*
 * Lets a stick, keys or a gamepad work the menus by moving a focus between buttons on screen. Each
 * frame onFrame gathers the reachable buttons, drops a focus that is no longer among them, and
 * then handles steering, submit and cancel in that order. The marker is placed last, so it shows
 * the result of all three. mFocus holds the chosen button, mShown tells whether the marker is
 * wanted, and mSteering remembers whether the stick was already pushed.
 */
#include "game/frontend/menu_navigation.h"

#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"

namespace game::frontend {

namespace {

// Names the input setup does not define are skipped before they are queried; one pressed name is
// enough.
bool pressed(const engine::input::Input& input, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (input.hasButton(name) && input.buttonPressed(name)) return true;
    return false;
}

}  // namespace

// Lists the interactable buttons a touch could hit now, in draw list order. The result refers to a
// shared member that the next call clears and refills, so it must not be kept across calls.
const std::vector<MenuNavigation::Reachable>& MenuNavigation::reachableButtons() const {
    // Kept between frames: a menu looks for its buttons every frame without allocating.
    std::vector<Reachable>& out = mReachable;
    out.clear();
    auto* ui = world().system<engine::ui::UiSystem>();
    if (!ui) return out;
    const auto screen = world().device().screen();
    for (const engine::ui::UiNode& node : ui->drawList()) {
        auto* button = dynamic_cast<engine::ui::Button*>(node.handler);
        // A node can name a button as its handler while belonging to another object. Only the
        // button's own node counts, so its own rectangle supplies the centre.
        if (!button || &button->gameObject() != node.object || !button->interactable()) continue;
        const engine::Vec2 centre = node.rect.center();
        // A button of a strip scrolled past the screen's edge is out of reach too.
        if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(screen.width) ||
            centre.y > static_cast<float>(screen.height))
            continue;
        // Within reach: a touch on its centre would land on it or on its own caption.
        const engine::ui::Widget* top = ui->hitTestLaidOut(centre);
        const engine::Transform* hit = top ? &top->gameObject().transform() : nullptr;
        // Climbs from the widget hit towards the root. Meeting the button on the way means the hit
        // was the button or something inside it; running out of parents means something else
        // covers it.
        while (hit && hit != &node.object->transform())
            hit = hit->parent();
        if (!hit) continue;
        out.push_back({button, centre});
    }
    return out;
}

void MenuNavigation::onFrame() {
    auto* input = world().system<engine::input::Input>();
    if (!input) return;
    // A touch or left click takes over: the marker goes and the rest of the frame is skipped. As
    // this clears mShown, the next stick push starts again at the first button.
    if (input->touchCount() > 0 || input->mousePressed(engine::input::MouseButton::Left)) {
        showMarker(false);
        return;
    }
    const auto& buttons = reachableButtons();
    engine::ui::Button* focus = mFocus.get();
    bool focusReachable = false;
    for (const Reachable& r : buttons)
        focusReachable = focusReachable || r.button == focus;
    if (!focusReachable) {
        mFocus.reset();
        focus = nullptr;
    }

    const engine::Vec2 stick(input->hasAxis("Horizontal") ? input->axisRaw("Horizontal") : 0,
                             input->hasAxis("Vertical") ? input->axisRaw("Vertical") : 0);
    const bool pushed = std::abs(stick.x) > 0.5f || std::abs(stick.y) > 0.5f;
    // Acts only as a push begins, so holding the stick moves one step. After 0.6 on an axis, both
    // axes must fall to 0.5 or less before another push counts. On an exact diagonal the
    // horizontal direction wins.
    if (pushed && !mSteering && !buttons.empty()) {
        if (!focus || !mShown)
            mFocus = buttons.front().button;
        else
            moveFocus(buttons, std::abs(stick.x) >= std::abs(stick.y)
                                   ? engine::Vec2(stick.x > 0 ? 1 : -1, 0)
                                   : engine::Vec2(0, stick.y > 0 ? 1 : -1));
        mShown = true;
    }
    mSteering = pushed;

    // With no focus, the first press only picks a button and the next one clicks it. Steering has
    // already run, so a push in the same frame clicks the newly focused button.
    if (pressed(*input, {"Submit", "Jump"})) {
        mShown = true;
        if (engine::ui::Button* b = mFocus.get())
            b->click();
        else if (!buttons.empty())
            mFocus = buttons.front().button;
    } else if (pressed(*input, {"Cancel", "Roll"})) {
        // The order of backButtons decides which one answers. Stopping after the first reachable
        // one keeps a single press from closing two panels.
        for (const auto& back : backButtons) {
            engine::ui::Button* b = back.get();
            bool reachable = false;
            for (const Reachable& r : buttons)
                reachable = reachable || r.button == b;
            if (reachable) {
                b->click();
                break;
            }
        }
    }
    showMarker(mShown && mFocus.get());
}

// Picks the lowest score among the buttons ahead. From (100,100) going right, a button at
// (200,100) scores 100, while one at (160,140) scores 60 + 2 * 40 = 140, so the first wins. With
// nothing ahead, the focus stays.
void MenuNavigation::moveFocus(const std::vector<Reachable>& buttons, engine::Vec2 direction) {
    engine::Vec2 from{0, 0};
    for (const Reachable& r : buttons)
        if (r.button == mFocus.get()) from = r.centre;
    engine::ui::Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Reachable& r : buttons) {
        const engine::Vec2 d = r.centre - from;
        const float along = d.x * direction.x + d.y * direction.y;
        // Leaves out the focused button itself, at distance 0, and those beside or behind it.
        if (along <= 1) continue;
        const float across = std::abs(d.x * direction.y - d.y * direction.x);
        // Straight ahead beats a little nearer but far to the side.
        const float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = r.button;
        }
    }
    if (best) mFocus = best;
}

// Hiding also clears mShown, even when the scene has no marker object. The marker is reparented
// only when the focus has moved to another button.
void MenuNavigation::showMarker(bool on) {
    if (!on) mShown = false;
    engine::GameObject* frame = marker.get();
    if (!frame) return;
    engine::ui::Button* focus = mFocus.get();
    if (!on || !focus) {
        frame->setActive(false);
        return;
    }
    engine::Transform& target = focus->gameObject().transform();
    // The frame rides on the button, drawn over it.
    if (frame->transform().parent() != &target) frame->transform().setParent(&target, false);
    frame->setActive(true);
}

}  // namespace game::frontend
