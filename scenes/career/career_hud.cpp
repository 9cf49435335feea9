/*
 * Builds the interface that the career and free-roam controllers share: a gameplay canvas at order
 * 0, panels at order 10 and a black fade at order 20. Both builders are templates over the
 * controller, and what they create is written straight into its public fields and those of
 * Statement, which is how gameplay code reaches the widgets later. Data flows back through clicks,
 * which call the controller, Statement, the hero's Player_Handler or the vehicle control. Click
 * handlers look their target up at the moment of the click, so none of them keeps an object alive.
 * Object names matter too, since some are searched for by name.
 */
#include "scenes/career/career_hud.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/statement.h"
#include "game/frontend/game_ui.h"
#include "game/frontend/interface_marks.h"
#include "game/frontend/panel_delay.h"
#include "game/frontend/play_animation.h"
#include "game/frontend/quality_check.h"
#include "game/frontend/scale_btn_effect.h"
#include "game/player/player_handler.h"
#include "kits/vehicle/vehicle_control.h"
#include "scenes/career/hold_binding.h"
#include "scenes/frontend/accessibility_screen.h"
#include "scenes/frontend/controls_screen.h"
#include "scenes/frontend/settings_panel.h"
#include "scenes/hero/hero_controls.h"
#include "scenes/ui_builder.h"

namespace scenes {

using namespace engine;
using game::flow::CareerGamePlayManager;
using game::flow::Statement;
using ui::Place;

namespace {

constexpr ui::Colour kPanel{0.05f, 0.07f, 0.12f, 0.88f};
constexpr ui::Colour kRed{0.8f, 0.15f, 0.15f, 1};
constexpr ui::Colour kGreen{0.15f, 0.65f, 0.25f, 1};
// The size of a slot on the right thumb's grid.
constexpr Vec2 kSlot{hero::kSlotSize, hero::kSlotSize};

// Buttons hold a weak handle: a click after the controller has gone does nothing.
template <class Controller, class Fn>
std::function<void()> on(Controller& m, Fn fn) {
    // The Ref and the member pointer are captured by value, so the returned function can outlive
    // this call. Whatever the member returns is dropped.
    return [ref = Ref<Controller>(m), fn] {
        if (Controller* c = ref.get()) (c->*fn)();
    };
}

// Fills the gameplay canvas and hands its parts to the controller and the statement. The
// controller type is deduced, so both classes need the same field names here; a field that one of
// them lacks has to sit behind a requires check.
template <class Controller>
void buildGameCanvas(World& world, Controller& m, Statement& s) {
    GameObject& canvas = ui::canvas(world, "gameCanvas", 0);
    m.gameCanvas = canvas;
    canvas.addComponent<game::frontend::uGUITools>();
    GameObject& pause = ui::button(canvas, "pauseBtn", "II", {{1, 1}, {-100, -70}, {80, 80}},
                                   on(m, &Controller::pauseButton))
                            .gameObject();
    // The check is settled at compile time for each controller type: one without a pauseBtn field
    // still gets the button on screen, and merely keeps no handle to it.
    if constexpr (requires { m.pauseBtn; }) m.pauseBtn = pause;
    m.coinText = ui::label(canvas, "coinText", "0", 32, {{1, 1}, {-240, -70}, {160, 50}});
    // Places read as anchor, offset, size, and {0, 1} is the top left corner. The health bar below
    // uses the same anchor 35 units further down (-50 against -85), so with bars 22 high a gap of
    // 13 stays between them.
    m.staminaBar = ui::bar(canvas, "staminaBar", {{0, 1}, {215, -50}, {300, 22}},
                           {0.2f, 0.75f, 1.0f, 1}, 1.0f);

    // An invisible holder with the bar filling it. The controller gets both: the holder to show or
    // hide the whole, the bar to set its level. The fire bar below is built the same way.
    GameObject& health = ui::panel(canvas, "healthBarObject", {{0, 1}, {215, -85}, {300, 22}},
                                   ui::Colour::clear(), false);
    m.healthBarObject = health;
    m.healthBar = ui::bar(health, "healthBar", ui::kFill, kRed, 1.0f);
    GameObject& fire = ui::panel(canvas, "FireObject", {{0.5f, 1}, {0, -40}, {360, 26}},
                                 ui::Colour::clear(), false);
    m.FireObject = fire;
    m._FireHealth = ui::bar(fire, "_FireHealth", ui::kFill, {1.0f, 0.45f, 0.1f, 1}, 1.0f);
    GameObject& enemies =
        ui::panel(canvas, "enemyTargetBar", {{0.5f, 1}, {0, -80}, {200, 50}}, kPanel, false);
    m.enemyTargetBar = enemies;
    m.enemyCounter = ui::label(enemies, "enemyCounter", "0/3", 30, ui::kFill);
    GameObject& damage = ui::panel(canvas, "damageEffect", ui::kFill, {0.8f, 0, 0, 0.25f}, false);
    m.damageEffect = damage;
    // The stolen bag in the hero's keeping, shown from its pick-up to its return.
    GameObject& purse = ui::panel(canvas, "purseObject", {{0, 1}, {130, -120}, {220, 48}},
                                  {0.45f, 0.25f, 0.1f, 0.9f}, false);
    ui::label(purse, "purseLabel", "BAG RECOVERED", 24, ui::kFill, {1, 0.85f, 0.4f, 1});
    m.purseObject = purse;

    // The control HUD: hidden while statements, cut scenes and outcomes are up.
    GameObject& hud = ui::panel(canvas, "completeUI", ui::kFill);
    m.completeUI = hud;
    // The hero's own controls: his sticks, jump, roll, sprint, fight and fly buttons.
    hero::buildHeroControls(world, hud);
    hud.addComponent<game::frontend::CommonOnScreenControl>();
    // These two objects are made by buildHeroControls, so the lookup has to come after it. The
    // search takes in inactive objects because a control may be switched off at this point; if a
    // name is not found, the field is left as it was.
    if (GameObject* stick = world.findIncludingInactive("WalkJoystick")) m.playerJoystick = stick;
    if (GameObject* fly = world.findIncludingInactive("flyingButton")) m.flybutton = fly;
    // A kit button, so a finger or the mouse holds it down (a plain button only clicks).
    GameObject& hose = ui::kitButton(hud, "fireButton", "HOSE",
                                     {{1, 0}, hero::controlSlot(0, 2), kSlot}, "Hose", kGreen);
    // The binding and the kit button must carry the same name, "Hose": holding the button runs
    // Hosingtrue and letting go runs Hosingfalse.
    hose.addComponent<HoldBinding>("Hose", on(m, &Controller::Hosingtrue),
                                   on(m, &Controller::Hosingfalse));
    // Hidden until something turns the hose on. It sits in slot (0, 2), which getOutButton below
    // uses as well, so the two would cover each other if both were showing.
    hose.setActive(false);
    m.fireButton = hose;

    // The rescue button: shown by a rescue spot, on the right thumb's grid.
    auto& rescue = ui::button(
        canvas, "rescueButton", "PICK UP", {{1, 0}, hero::controlSlot(2, 2), kSlot},
        [&world] {
            // The hero is looked up by tag at each click, so the button needs no handle to him,
            // and a click without a hero or without his handler does nothing. The world is held by
            // reference and must outlive the button.
            if (GameObject* hero = world.findWithTag("Player"))
                if (auto* h = hero->getComponent<game::player::Player_Handler>()) h->GetCharacter();
        },
        kGreen);
    // It hangs on the canvas and not under the control HUD, so hiding the HUD does not hide it.
    // The career scene finds it by the path gameCanvas/rescueButton, which ties both names and
    // this parent together.
    rescue.gameObject().setActive(false);

    // Vehicles: the kit's vehicle control shows and hides these.
    auto& getIn =
        ui::button(canvas, "getInButton", "GET IN", {{1, 0}, hero::controlSlot(1, 2), kSlot}, [] {
            // The vehicle control is added to the canvas further down, after this button; that
            // works because its instance is read at the click and not while building.
            if (auto* v = kits::vehicle::VehicleControl::instance.get()) v->getInVehicle();
        });
    getIn.gameObject().setActive(false);
    auto& getOut =
        ui::button(canvas, "getOutButton", "GET OUT", {{1, 0}, hero::controlSlot(0, 2), kSlot}, [] {
            if (auto* v = kits::vehicle::VehicleControl::instance.get()) v->getOutVehicle();
        });
    getOut.gameObject().setActive(false);
    m.getOutButton = getOut.gameObject();

    // The driving controls, shown by the HUD switch while the hero drives in touch mode.
    GameObject& driving =
        ui::panel(canvas, "vehicleControl", ui::kFill, ui::Colour::clear(), false);
    // Pedals take the bottom row of the right thumb's grid, slots (0, 0) and (1, 0), while
    // steering is anchored at the left corner, so both thumbs can work at once.
    ui::kitButton(driving, "Accelerate", "GAS", {{1, 0}, hero::controlSlot(0, 0), kSlot},
                  "Accelerate", kGreen);
    ui::kitButton(driving, "Brake", "BRAKE", {{1, 0}, hero::controlSlot(1, 0), kSlot}, "Brake",
                  kRed);
    GameObject& wheel =
        ui::panel(driving, "SteerAxis", {{0, 0}, {195, 130}, {260, 160}}, {1, 1, 1, 0.15f});
    auto& stick = wheel.addComponent<engine::ui::OnScreenJoystick>();
    stick.setAxisNames("SteerAxis", "");
    // Steering takes sideways movement alone, so a thumb drifting up or down the pad changes
    // nothing.
    stick.setAxes(engine::ui::OnScreenJoystick::Axes::OnlyHorizontal);
    auto& switcher = canvas.addComponent<game::frontend::GameUI>();
    // The switch needs both panels: the driving controls and the on-foot HUD are siblings on this
    // canvas, so either can be hidden without touching the other.
    switcher.panels.vehicleControl = driving;
    switcher.panels.playerControl = hud;
    // It has to live on this canvas object: the career scene fetches it through the controller's
    // gameCanvas to give it the vehicle camera.
    canvas.addComponent<kits::vehicle::VehicleControl>();
    // Slow play steps the scene's resolution down, and later gameplay keeps the step.
    auto& quality = canvas.addComponent<game::frontend::QualityCheck>();
    quality.thisSceneType = game::frontend::SceneType::Gameplay;
    quality.timerForFPS_Low = 5;
    // The engine's physics step stays: at a 30 Hz step a tap that lasts one frame can fall
    // between steps and the hero never punches.
    quality.fixedTimeStep = 0;

    // The statement panel.
    // The statement panel sits under the bars at the top left, clear of both thumbs.
    GameObject& panel =
        ui::panel(canvas, "statementPanel", {{0, 1}, {345, -215}, {590, 200}}, kPanel, false);
    s.statementPanel = panel;
    s.levelnumber = ui::label(panel, "levelnumber", "", 30, {{0.5f, 1}, {0, -25}, {400, 40}},
                              {1, 0.85f, 0.2f, 1});
    // The two texts share one place and both start empty, so fill one at a time or they print over
    // each other. The START and OK buttons below share a place in the same way, and both start
    // hidden.
    s.missionbottom = ui::label(panel, "missionbottom", "", 26, {{0.5f, 0.5f}, {0, 5}, {560, 90}});
    s.missionhead = ui::label(panel, "missionhead", "", 26, {{0.5f, 0.5f}, {0, 5}, {560, 90}});
    // A weak handle, copied into both click handlers, so a click after the statement has gone is
    // ignored.
    auto statementRef = Ref<Statement>(s);
    auto& bottom = ui::button(panel, "startBtnBottm", "START", {{0.5f, 0}, {0, 35}, {180, 50}},
                              [statementRef] {
                                  if (Statement* st = statementRef.get()) st->startMissionBottom();
                              });
    bottom.gameObject().setActive(false);
    s.startBtnBottm = bottom.gameObject();
    auto& head =
        ui::button(panel, "startBtnHead", "OK", {{0.5f, 0}, {0, 35}, {180, 50}}, [statementRef] {
            if (Statement* st = statementRef.get()) st->startMissionHead();
        });
    head.gameObject().setActive(false);
    s.startBtnHead = head.gameObject();
}

// Builds the panels that come up over play, on a canvas of a higher order than the gameplay one so
// they cover its buttons. The fade goes on a canvas of its own, higher still, so that it can cover
// these panels as well.
template <class Controller>
void buildPanels(World& world, Controller& m) {
    GameObject& canvas = ui::canvas(world, "panelsCanvas", 10);
    // Makes one hidden, titled panel in the middle of the screen; the title object is named after
    // it, as in "successPanelTitle". The canvas is captured by reference, which holds because the
    // helper is not used beyond this function.
    auto outcome = [&](const std::string& name, const std::string& title,
                       ui::Colour colour) -> GameObject& {
        GameObject& p = ui::panel(canvas, name, {{0.5f, 0.5f}, {0, 0}, {560, 380}}, kPanel, false);
        ui::label(p, name + "Title", title, 44, {{0.5f, 1}, {0, -60}, {520, 70}}, colour);
        // Each panel opens with a short grow, over a paused game too.
        p.addComponent<game::frontend::playAnimation>();
        return p;
    };
    GameObject& success = outcome("successPanel", "MISSION COMPLETE", {0.3f, 1, 0.4f, 1});
    engine::ui::Button& next =
        ui::button(success, "sceneNextButton", "NEXT", {{0.5f, 0}, {150, 70}, {200, 64}},
                   on(m, &Controller::sceneNextButton), kGreen);
    // The way on pulses, to draw the thumb to it.
    next.gameObject().addComponent<game::frontend::ScaleBtnEffect>().targetScale = {1.12f, 1.12f,
                                                                                    1};
    // The success, fail and pause panels each have a child named restartButton, so a search by
    // that name alone cannot tell them apart; include the panel in the path.
    ui::button(success, "restartButton", "RETRY", {{0.5f, 0}, {-150, 70}, {200, 64}},
               on(m, &Controller::restartButton));
    // Free mode offers no coin video behind its success panel.
    if constexpr (requires { m.RewardVideo(); })
        ui::button(success, "RewardVideo", "FREE COINS", {{0.5f, 0.5f}, {0, 0}, {260, 64}},
                   on(m, &Controller::RewardVideo), {0.85f, 0.6f, 0.1f, 1});
    m.successPanel = success;

    GameObject& fail = outcome("failPanel", "MISSION FAILED", {1, 0.35f, 0.3f, 1});
    ui::button(fail, "restartButton", "RETRY", {{0.5f, 0}, {-150, 70}, {200, 64}},
               on(m, &Controller::restartButton));
    ui::button(fail, "homeButton", "HOME", {{0.5f, 0}, {150, 70}, {200, 64}},
               on(m, &Controller::homeButton));
    m.failPanel = fail;

    GameObject& pause = outcome("pausePanel", "PAUSED", ui::Colour::white());
    ui::button(pause, "resumeButton", "RESUME", {{0.5f, 0.5f}, {0, 10}, {240, 64}},
               on(m, &Controller::resumeButton), kGreen);
    ui::button(pause, "restartButton", "RESTART", {{0.5f, 0}, {-150, 70}, {200, 64}},
               on(m, &Controller::restartButton));
    ui::button(pause, "homeButton", "HOME", {{0.5f, 0}, {150, 70}, {200, 64}},
               on(m, &Controller::homeButton));
    m.pausePanel = pause;
    auto pauseRef = Ref<GameObject>(pause);
    // The callback brings the pause panel back when the player leaves settings. Order counts here:
    // the pause panel must exist before settings, and settings before the button that opens it,
    // since each handler captures a handle to the other panel.
    GameObject& settings = front::buildSettingsPanel(canvas, [pauseRef] {
        if (GameObject* p = pauseRef.get()) p->setActive(true);
    });
    front::addControlsScreen(canvas, settings);
    front::addAccessibilityScreen(canvas, settings);
    auto settingsRef = Ref<GameObject>(settings);
    ui::button(pause, "settingsButton", "SETTINGS", {{0.5f, 0.5f}, {0, -55}, {240, 56}},
               [pauseRef, settingsRef] {
                   // The panels swap places so the two never overlap. Neither this handler nor the
                   // callback above resumes the game; they change just what is visible.
                   if (GameObject* p = pauseRef.get()) p->setActive(false);
                   if (GameObject* s = settingsRef.get()) s->setActive(true);
               });

    GameObject& call = outcome("phoneCallPanel", "INCOMING CALL", {0.4f, 0.8f, 1, 1});
    ui::button(call, "attendCall", "ANSWER", {{0.5f, 0}, {0, 80}, {240, 70}},
               on(m, &Controller::attendCall), kGreen);
    m.phoneCallPanel = call;

    GameObject& award = outcome("dialogaward", "+500 COINS", {1, 0.85f, 0.2f, 1});
    // The award closes itself after a few seconds, its bar showing how long is left.
    auto& closing = award.addComponent<game::frontend::panelDelay>();
    closing.Bar =
        ui::bar(award, "awardTimer", {{0.5f, 0.5f}, {0, 0}, {400, 14}}, {1, 0.85f, 0.2f, 1}, 0.0f);
    closing.TimeDelay = 4;
    auto awardRef = Ref<GameObject>(award);
    // Closes the award early, ahead of the four seconds set above.
    ui::button(award, "closeAward", "OK", {{0.5f, 0}, {0, 70}, {200, 64}}, [awardRef] {
        if (GameObject* a = awardRef.get()) a->setActive(false);
    });
    // The two controllers name this field differently, so the one that exists is chosen at compile
    // time; the branch not taken is never compiled for that type.
    if constexpr (requires { m.dialogaward; })
        m.dialogaward = award;
    else
        m.dialogawardPanel = award;

    GameObject& permission = outcome("permissionPanel", "MAY I HELP YOU?", ui::Colour::white());
    m.permissionPanel = permission;
    auto handler = [&world](void (game::player::Player_Handler::*fn)()) {
        // The member pointer is captured by value because the parameter is gone once this returns,
        // long before a click. As with the rescue button, the hero is found at the click, and
        // without him nothing happens.
        return [&world, fn] {
            if (GameObject* hero = world.findWithTag("Player"))
                if (auto* h = hero->getComponent<game::player::Player_Handler>()) (h->*fn)();
        };
    };
    ui::button(permission, "allowPermission", "YES", {{0.5f, 0}, {-150, 70}, {200, 64}},
               handler(&game::player::Player_Handler::allowPermission), kGreen);
    ui::button(permission, "deniedPermission", "NO", {{0.5f, 0}, {150, 70}, {200, 64}},
               handler(&game::player::Player_Handler::deniedPermission), kRed);

    GameObject& loading = ui::panel(canvas, "loadingPanel", ui::kFill, {0, 0, 0, 1}, false);
    // Bar and text are both anchored at 30 percent of the screen height, the text 50 units above
    // the bar. The bar starts empty.
    m.LoadingBar = ui::bar(loading, "LoadingBar", {{0.5f, 0.3f}, {0, 0}, {700, 30}},
                           {0.2f, 0.75f, 1.0f, 1}, 0.0f);
    m.LoadingText = ui::label(loading, "LoadingText", "", 30, {{0.5f, 0.3f}, {0, 50}, {300, 50}});
    m.LoadingText->setRichText(true);
    m.loadingPanel = loading;

    // The fade to black that covers placing the hero before a mission giver.
    GameObject& fadeCanvas = ui::canvas(world, "fadeCanvas", 20);
    GameObject& fade = ui::panel(fadeCanvas, "fadeImage", ui::kFill, {0, 0, 0, 0}, false);
    // The career scene finds this object by the path fadeCanvas/fadeImage and passes its Image to
    // the hero's handler, so keep the names and the component in step with it.
    auto& black = fade.addComponent<engine::ui::Image>();
    black.setColour({0, 0, 0, 0});
    // Without this the full-screen image could catch the clicks meant for the panels beneath it,
    // even while fully transparent.
    black.setRaycastTarget(false);
}

}  // namespace

// Compiles both templates for the career controller; a field used there without a requires check
// and absent from this class stops the build here.
void buildCareerHud(World& world, CareerGamePlayManager& m, Statement& s) {
    buildGameCanvas(world, m, s);
    buildPanels(world, m);
}

void buildFreeModeHud(World& world, game::flow::Game_Controller& m, Statement& s) {
    buildGameCanvas(world, m, s);
    buildPanels(world, m);
}

}  // namespace scenes
