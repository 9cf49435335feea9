/*
 * Builds a full-screen layer where the player drags the touch controls about and sets their size
 * and opacity. It makes a real set of hero controls and lays a handle over each one found by name;
 * handles, sliders and buttons all report to one TouchLayoutEditor on the layer. The layer starts
 * hidden and trades places with the settings panel: an entry added there opens it, and its back
 * button returns.
 */
#include "scenes/frontend/touch_layout_screen.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/frontend/slider_look.h"
#include "game/frontend/touch_layout_editor.h"
#include "scenes/frontend/front_widgets.h"
#include "scenes/frontend/settings_panel.h"
#include "scenes/hero/hero_controls.h"

namespace scenes::front {

using namespace engine;
using game::frontend::TouchLayoutEditor;

namespace {

// Click handler for an editor action. The Ref is resolved at click time, so nothing happens once
// the editor is destroyed.
template <class Fn>
std::function<void()> on(TouchLayoutEditor& editor, Fn fn) {
    return [ref = Ref<TouchLayoutEditor>(editor), fn] {
        if (TouchLayoutEditor* e = ref.get()) fn(*e);
    };
}

// A track a finger drags along, with its name to the left.
engine::ui::Slider& slider(GameObject& parent, const std::string& name, const std::string& caption,
                           float y) {
    // The label ends at -250 + 90 = -160 and the track starts at 70 - 210 = -140, which leaves 20
    // between them.
    ui::label(parent, name + "Label", caption, 26, {{0.5f, 0.5f}, {-250, y}, {180, 44}});
    GameObject& track =
        ui::panel(parent, name, {{0.5f, 0.5f}, {70, y}, {420, 60}}, {1, 1, 1, 0.1f});
    auto& s = track.addComponent<engine::ui::Slider>();
    engine::ui::Image& fill =
        ui::bar(track, name + "Fill", {{0.5f, 0.5f}, {0, 0}, {420, 16}}, kOrange, 0);
    GameObject& knob =
        ui::panel(track, name + "Knob", {{0, 0.5f}, {0, 0}, {48, 58}}, {1, 1, 1, 0.95f});
    // The knob lies over the track, so it must not take the touch: the finger has to reach the
    // track, which carries the Slider.
    knob.getComponent<engine::ui::Image>()->setRaycastTarget(false);
    auto& look = track.addComponent<game::frontend::SliderLook>();
    // The look component ties the parts together; the fill and knob are plain images with no link
    // to the slider of their own.
    look.slider = s;
    look.fill = fill;
    look.knob = knob;
    return s;
}

}  // namespace

GameObject& addTouchLayoutScreen(GameObject& canvas, GameObject& settings) {
    World& world = canvas.world();
    GameObject& layer = ui::panel(canvas, "layoutPanel", ui::kFill, {0.04f, 0.06f, 0.12f, 0.97f});
    auto& editor = layer.addComponent<TouchLayoutEditor>();

    // The controls as they are in play, each with a handle that takes the dragging finger.
    GameObject& controls = hero::buildHeroControls(world, layer);
    editor.controls = controls;
    for (std::string_view name : game::frontend::TouchLayout::kControls) {
        Transform* t = controls.transform().find(name);
        // A name with no object among the built controls gets no handle, and so cannot be dragged.
        if (!t) continue;
        GameObject& handle = world.createObject("handle", t);
        // Stretched over its parent, the handle covers the control's whole rectangle and follows
        // it when it moves or changes size.
        handle.addComponent<engine::ui::RectTransform>().stretchToParent();
        auto& h = handle.addComponent<game::frontend::LayoutHandle>();
        // The handle keeps its own copy of the name, which tells the editor which control is being
        // dragged.
        h.control = std::string(name);
        h.editor = editor;
    }

    // The mission buttons' places show, so a control stopping short of them makes sense.
    for (std::string_view name : game::frontend::TouchLayout::kReserved)
        if (Transform* t = controls.transform().find(name)) {
            auto& image = t->gameObject().addComponent<engine::ui::Image>();
            image.setColour({1, 1, 1, 0.08f});
            // The tint and its label are there to be seen; the image must not catch a finger meant
            // for a handle.
            image.setRaycastTarget(false);
            ui::label(t->gameObject(), "missionLabel", "MISSION", 25, ui::kFill, {1, 1, 1, 0.5f});
        }

    // The tools sit in the middle, clear of both thumbs' corners.
    GameObject& tools = ui::panel(layer, "tools", {{0.5f, 1}, {0, -200}, {640, 340}}, kCard);
    ui::label(tools, "layoutTitle", "TOUCH LAYOUT", 36, {{0.5f, 1}, {0, -32}, {600, 46}}, kGold);
    editor.status = ui::label(tools, "layoutStatus", "", 26, {{0.5f, 1}, {0, -72}, {620, 34}});
    auto& size = slider(tools, "sizeSlider", "SIZE", 45);
    // The slider passes its new value straight to the editor, again through a Ref, so a change
    // after the editor is gone is ignored.
    size.onValueChanged().add("size", [ref = Ref<TouchLayoutEditor>(editor)](float v) {
        if (TouchLayoutEditor* e = ref.get()) e->setSize(v);
    });
    // The editor also holds the slider itself, so the link runs both ways: values come in through
    // the handler, and the editor can reach the slider.
    editor.sizeSlider = size;
    auto& opacity = slider(tools, "opacitySlider", "OPACITY", -25);
    opacity.onValueChanged().add("opacity", [ref = Ref<TouchLayoutEditor>(editor)](float v) {
        if (TouchLayoutEditor* e = ref.get()) e->setOpacity(v);
    });
    editor.opacitySlider = opacity;
    bigButton(tools, "mirrorBtn", "MIRROR", {{0.5f, 0}, {-210, 46}, {200, 64}},
              on(editor, [](TouchLayoutEditor& e) { e.toggleLeftHanded(); }), kBlue, 26);
    bigButton(tools, "layoutResetBtn", "RESET", {{0.5f, 0}, {0, 46}, {180, 64}},
              on(editor, [](TouchLayoutEditor& e) { e.resetLayout(); }), kRed, 26);
    bigButton(
        tools, "layoutBackBtn", "BACK", {{0.5f, 0}, {210, 46}, {180, 64}},
        [layerRef = Ref<GameObject>(layer), settingsRef = Ref<GameObject>(settings)] {
            // Hides this layer before showing settings, the reverse of the entry below, so the two
            // panels are not up together.
            if (GameObject* l = layerRef.get()) l->setActive(false);
            if (GameObject* s = settingsRef.get()) s->setActive(true);
        },
        kOrange, 26);

    // Needs a settings panel with its row of entries and a free slot. Otherwise addSettingsEntry
    // logs a warning and adds no button, leaving this layer with no way in from settings.
    addSettingsEntry(settings, "layoutBtn", "TOUCH LAYOUT",
                     [layerRef = Ref<GameObject>(layer), settingsRef = Ref<GameObject>(settings)] {
                         if (GameObject* s = settingsRef.get()) s->setActive(false);
                         if (GameObject* l = layerRef.get()) l->setActive(true);
                     });
    layer.setActive(false);
    return layer;
}

}  // namespace scenes::front
