/*
 * Builds the touch sticks and buttons under one root object and hands the sticks and the fly
 * button to the player's character if it already exists. Input goes two ways: the sticks and kit
 * buttons feed named axes and buttons, while the super kick calls the character directly. Sprint
 * takes a further step, as SprintButton watches the named button and passes its changes to the
 * active mission controller. The saved layout goes on last, once the widgets it may move exist.
 */
#include "scenes/hero/hero_controls.h"

#include <array>
#include <string_view>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/virtual_controls.h"
#include "engine/ui/ui.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/mission_controller.h"
#include "game/frontend/touch_layout.h"
#include "game/player/action_latch.h"
#include "game/player/third_person_character.h"
#include "game/state/accessibility.h"

namespace scenes::hero {

using engine::GameObject;
using engine::Vec2;
using engine::World;
namespace ui = engine::ui;

namespace {

constexpr Vec2 kBottomLeft{0, 0};
constexpr Vec2 kBottomRight{1, 0};
constexpr float kStickSize = 240;
// Kept clear of the screen edge at every phone shape, in canvas units.
constexpr Vec2 kStickCentre{190, 175};

// Both anchors are the same point, so the size delta is the full size of the widget and the
// position is measured from that canvas corner, whatever the screen's shape.
GameObject& widgetObject(World& world, GameObject& parent, const std::string& name, Vec2 anchor,
                         Vec2 position, float size) {
    GameObject& o = world.createObject(name, &parent.transform());
    auto& rect = o.addComponent<ui::RectTransform>();
    rect.setAnchors(anchor, anchor);
    rect.setAnchoredPosition(position);
    rect.setSizeDelta(Vec2(size, size));
    return o;
}

void label(World& world, GameObject& parent, std::string_view text) {
    GameObject& o = world.createObject("Label", &parent.transform());
    o.addComponent<ui::RectTransform>().stretchToParent();
    auto& t = o.addComponent<ui::Text>();
    t.setText(text);
    t.setFontSize(kButtonFont);
    t.setColour(ui::Colour::white());
    t.setAlignment(ui::TextAlignment::MiddleCenter);
    // The text covers its whole button, so it must not be a raycast target or it would take the
    // touch meant for the button below.
    t.setRaycastTarget(false);
}

void backdrop(GameObject& o, const ui::Colour& colour) {
    o.addComponent<ui::Image>().setColour(colour);
}

// Both sticks are made at the same centre in the bottom-left corner, so the caller must keep one
// of them hidden. The names given here are the axes the stick drives, and they must match those
// bound in ensureHeroBindings for the keyboard to move the same axis.
ui::OnScreenJoystick& stick(World& world, GameObject& parent, const std::string& name,
                            const std::string& horizontal, const std::string& vertical,
                            const ui::Colour& colour) {
    GameObject& o = widgetObject(world, parent, name, kBottomLeft, kStickCentre, kStickSize);
    backdrop(o, colour);
    auto& joystick = o.addComponent<ui::OnScreenJoystick>();
    joystick.setAxisNames(horizontal, vertical);
    // Half of 240 lets the knob's centre travel 120 units, to the edge of the backdrop; the knob
    // itself is 96 units wide.
    joystick.setMovementRange(kStickSize / 2);
    GameObject& knob = world.createObject("Knob", &o.transform());
    auto& knobRect = knob.addComponent<ui::RectTransform>();
    knobRect.setSizeDelta(Vec2(kStickSize * 0.4f, kStickSize * 0.4f));
    auto& knobImage = knob.addComponent<ui::Image>();
    knobImage.setColour(ui::Colour{1, 1, 1, 0.6f});
    knobImage.setRaycastTarget(false);
    joystick.setKnob(&knobRect);
    return joystick;
}

// `name` is the object's name, used by scripts and the layout, and `button` is the input it
// presses. They differ for the fly button, so don't merge them.
GameObject& kitButton(World& world, GameObject& parent, const std::string& name,
                      const std::string& button, Vec2 position, std::string_view text) {
    GameObject& o = widgetObject(world, parent, name, kBottomRight, position, kSlotSize);
    backdrop(o, ui::Colour{0.1f, 0.15f, 0.3f, 0.55f});
    o.addComponent<ui::OnScreenButton>().setButtonName(button);
    label(world, o, text);
    return o;
}

void callSprint(World& world, bool on) {
    game::flow::MissionController* controller = game::flow::activeController(world);
    if (!controller) return;
    // A career controller is called directly and the function then returns, so that it isn't told
    // a second time by the message below.
    if (auto* career = dynamic_cast<game::flow::CareerGamePlayManager*>(controller)) {
        if (on)
            career->CheckSprintYes();
        else
            career->CheckSprintNo();
        // Without this return the career controller would also get the message.
        return;
    }
    // A controller without sprint operations of its own simply does not answer.
    controller->gameObject().sendMessage(on ? "CheckSprintYes" : "CheckSprintNo");
}

}  // namespace

// Relays changes, not the held state, so the controller hears one call per start or end. The
// sprint mode is read again each frame, so a changed setting takes effect without a rebuild.
// Should both flags come in one frame, the start goes first and the controller is left with sprint
// off.
void SprintButton::onFrame() {
    const auto mode = game::state::readAccessibility(world()).sprint;
    const auto s = world().ensureSystem<game::player::ActionLatch>().state(buttonName, mode);
    if (s.began) callSprint(world(), true);
    if (s.ended) callSprint(world(), false);
}

// Works on a copy of the bindings and writes it back only if an axis was added, so a second call
// changes nothing.
void ensureHeroBindings(engine::input::Input& input) {
    engine::input::Bindings bindings = input.bindings();
    bool added = false;
    struct Pair {
        const char* name;
        const char* from;
    };
    // Walking and crawling axes copy the same two sources, so the same keys steer both on the
    // ground and on walls.
    constexpr std::array<Pair, 4> kSticks{{{"HorizontalJoystick", "Horizontal"},
                                           {"VerticalJoystick", "Vertical"},
                                           {"HCrawlJoystick", "Horizontal"},
                                           {"VCrawlJoystick", "Vertical"}}};
    for (const Pair& p : kSticks) {
        // A binding already there is kept, so one set up elsewhere isn't overwritten.
        if (bindings.axis(p.name)) continue;
        const engine::input::AxisBinding* from = bindings.axis(p.from);
        if (!from) continue;
        // Copied by value before the push_back, which may move the storage that `from` points
        // into.
        engine::input::AxisBinding copy = *from;
        copy.name = p.name;
        bindings.axes.push_back(std::move(copy));
        added = true;
    }
    if (added) input.setBindings(std::move(bindings));
}

// Negative x runs left from the corner. Slot (0, 0) is centred at (-115, 95) and slot (2, 1) at
// (-355, 215); a pitch of 120 with slots of 110 leaves a gap of 10 units.
Vec2 controlSlot(int column, int row) {
    return {-115.0f - kSlotPitch * static_cast<float>(column),
            95.0f + kSlotPitch * static_cast<float>(row)};
}

GameObject& buildHeroControls(World& world, GameObject& canvas) {
    ensureHeroBindings(world.ensureSystem<engine::input::Input>());

    world.beginBatch();
    GameObject& root = world.createObject("HeroControls", &canvas.transform());
    root.addComponent<ui::RectTransform>().stretchToParent();
    root.addComponent<SprintButton>();

    auto& walk = stick(world, root, "WalkJoystick", "HorizontalJoystick", "VerticalJoystick",
                       ui::Colour{0.1f, 0.15f, 0.3f, 0.45f});
    auto& crawl = stick(world, root, "CrawlJoystick", "HCrawlJoystick", "VCrawlJoystick",
                        ui::Colour{0.3f, 0.15f, 0.1f, 0.45f});
    // It shares its place with the walking stick, so it starts hidden.
    crawl.gameObject().setActive(false);

    // The thumb's most used buttons nearest the corner.
    kitButton(world, root, "Jump", "Jump", controlSlot(0, 0), "JUMP");
    kitButton(world, root, "Punch", "Punch", controlSlot(0, 1), "PUNCH");
    kitButton(world, root, "Kick", "Kick", controlSlot(1, 0), "KICK");
    kitButton(world, root, "Dock", "Dock", controlSlot(1, 1), "ZIP");
    kitButton(world, root, "Sprint", "Sprint", controlSlot(2, 0), "SPRINT");
    GameObject& fly = kitButton(world, root, "flyingButton", "Fly", controlSlot(2, 1), "FLY");
    kitButton(world, root, "Roll", "Roll", controlSlot(3, 0), "ROLL");

    GameObject& superKick =
        widgetObject(world, root, "kicking", kBottomRight, controlSlot(3, 1), kSlotSize);
    backdrop(superKick, ui::Colour{0.45f, 0.1f, 0.1f, 0.55f});
    // The character is looked up at each press, so a hero built later is still found. The world is
    // held by reference and must outlive the button.
    superKick.addComponent<ui::Button>().onClick().add("kicking", [&world] {
        if (auto* character = world.findComponent<game::player::ThirdPersonCharacter>())
            character->kicking();
    });
    label(world, superKick, "SUPER");
    // Where the mission's buttons come and go (hose, pick up, get in and out): kept clear of
    // a moved control, and mirrored with the rest.
    for (int column = 0; column < 3; ++column)
        widgetObject(world, root, "missionSlot" + std::to_string(column), kBottomRight,
                     controlSlot(column, 2), kSlotSize);

    // Looked up once, at build time: build the hero first, or his character never gets these
    // references from here.
    if (auto* character = world.findComponent<game::player::ThirdPersonCharacter>()) {
        character->WalkJoystick = walk;
        character->CrawlJoystick = crawl;
        character->flyingButton = fly;
    }
    world.endBatch();
    // The player's own layout, checked against the screen at the first frame.
    game::frontend::applyTouchLayout(root, game::frontend::TouchLayout::read(world.prefs()));
    root.addComponent<game::frontend::TouchLayoutGuard>();
    return root;
}

}  // namespace scenes::hero
