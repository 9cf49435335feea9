/*
 * Edits the touch layout by trial: each change is made on a copy of the current layout, put on the
 * screen, measured, and then either kept and stored or undone. The kept layout holds unrounded
 * values, while the screen and the store get the rounded ones. Handles over the controls report
 * touches and drags, and the sliders act on the control selected last.
 */
#include "game/frontend/touch_layout_editor.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game::frontend {

namespace {
// Fractions outside 0 to 1 are held to the ends. Halfway between 0.85 and 1.6 is 1.225.
float between(float lo, float hi, float fraction) {
    return lo + (hi - lo) * std::clamp(fraction, 0.0f, 1.0f);
}
}  // namespace

// The selection has to be set before showSliders, which reads the selected control's values.
void TouchLayoutEditor::onEnable() {
    mLayout = TouchLayout::read(world().prefs());
    if (engine::GameObject* root = controls.get()) applyTouchLayout(*root, mLayout.rounded());
    mSelected = std::string(TouchLayout::kControls[0]);
    showSliders();
    setStatus("Drag a control; the sliders size and fade the last one touched");
}

void TouchLayoutEditor::setStatus(const std::string& text) {
    if (auto* s = status.get()) s->setText(text);
}

// The inverse of between: size 1 puts the knob at (1 - 0.85) / 0.75 = 0.2. The sliders are set
// without notifying because this shows a value and is not an edit by the player.
void TouchLayoutEditor::showSliders() {
    const ControlLayout l = mLayout.of(mSelected);
    if (auto* s = sizeSlider.get())
        s->setValueWithoutNotify((l.size - TouchLayout::kMinSize) /
                                 (TouchLayout::kMaxSize - TouchLayout::kMinSize));
    if (auto* s = opacitySlider.get())
        s->setValueWithoutNotify((l.opacity - TouchLayout::kMinOpacity) /
                                 (TouchLayout::kMaxOpacity - TouchLayout::kMinOpacity));
}

// The check measures live rectangles, so the candidate must be on the screen before it is judged.
// A refusal puts the kept layout back and leaves the store untouched; with an empty `refusal` text
// the status line stays as it was.
bool TouchLayoutEditor::tryLayout(const TouchLayout& next, const std::string& refusal) {
    engine::GameObject* root = controls.get();
    if (!root) return false;
    // Shown as it will be stored, so what fits here fits at the next start too; the finger's
    // fractions are kept so a slow drag still moves.
    applyTouchLayout(*root, next.rounded());
    const std::string problem = touchLayoutProblem(*root);
    if (!problem.empty()) {
        applyTouchLayout(*root, mLayout.rounded());
        if (!refusal.empty()) setStatus(refusal + ": " + problem);
        return false;
    }
    // The unrounded layout is kept: ten drags of 0.3 units add up to 3, where rounding after each
    // would lose them all.
    mLayout = next;
    mLayout.rounded().write(world().prefs());
    return true;
}

void TouchLayoutEditor::select(const std::string& control) {
    mSelected = control;
    showSliders();
    setStatus(fmt::format("{} chosen: drag it, or size and fade it below", control));
}

void TouchLayoutEditor::drag(const std::string& control, engine::Vec2 pixels) {
    engine::GameObject* root = controls.get();
    if (!root) return;
    engine::Transform* t = root->transform().find(control);
    auto* rect = t ? t->gameObject().getComponent<engine::ui::RectTransform>() : nullptr;
    if (!rect) return;
    // Pixels become canvas units: at a scale of 2, a 10 pixel drag is 5 units. The floor of 0.001
    // prevents division by zero.
    const engine::Vec2 unit = rect->placement().unitScale;
    engine::Vec2 step{pixels.x / std::max(unit.x, 1e-3f), pixels.y / std::max(unit.y, 1e-3f)};
    // Mirrored, the stored offset runs the other way across.
    if (mLayout.leftHanded) step.x = -step.x;
    // Each way on its own, so a control slides along another or along the edge.
    for (const engine::Vec2 part : {engine::Vec2(step.x, 0), engine::Vec2(0, step.y)}) {
        if (part == engine::Vec2(0, 0)) continue;
        // Copied afresh for each direction, so the vertical part builds on the horizontal one if
        // that was accepted and on the former layout if not.
        TouchLayout next = mLayout;
        ControlLayout l = next.of(control);
        l.offset += part;
        next.controls[control] = l;
        tryLayout(next, {});
    }
}

void TouchLayoutEditor::setSize(float fraction) {
    TouchLayout next = mLayout;
    ControlLayout l = next.of(mSelected);
    l.size = between(TouchLayout::kMinSize, TouchLayout::kMaxSize, fraction);
    next.controls[mSelected] = l;
    // On refusal the slider is moved back to the size still in force, so it does not show one that
    // was never applied.
    if (!tryLayout(next, fmt::format("{} cannot grow so far", mSelected))) showSliders();
}

// Opacity moves no rectangle, so it cannot cause an overlap itself; hence no refusal text and no
// slider to put back.
void TouchLayoutEditor::setOpacity(float fraction) {
    TouchLayout next = mLayout;
    ControlLayout l = next.of(mSelected);
    l.opacity = between(TouchLayout::kMinOpacity, TouchLayout::kMaxOpacity, fraction);
    next.controls[mSelected] = l;
    tryLayout(next, {});
}

void TouchLayoutEditor::toggleLeftHanded() {
    TouchLayout next = mLayout;
    next.leftHanded = !next.leftHanded;
    if (tryLayout(next, "The mirror does not fit"))
        setStatus(next.leftHanded
                      ? "Left-handed: the stick on the right, the buttons on the left"
                      : "Right-handed: the stick on the left, the buttons on the right");
}

// An empty layout means designed places and right-handed. The selection stays, so the sliders are
// refreshed for that same control.
void TouchLayoutEditor::resetLayout() {
    tryLayout(TouchLayout{}, {});
    showSliders();
    setStatus("Every control is back in its place");
}

void LayoutHandle::onPointerDown(const engine::ui::PointerEvent&) {
    if (auto* e = editor.get()) e->select(control);
}

// Passes its own control name, so the drag does not depend on which control is selected.
void LayoutHandle::onDrag(const engine::ui::PointerEvent& e) {
    if (auto* ed = editor.get()) ed->drag(control, e.delta);
}

}  // namespace game::frontend
