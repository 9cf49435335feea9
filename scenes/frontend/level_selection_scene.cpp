// The mode and level selection scene: the two mode cards, the strip of eight career levels
// with their lock badges and the newest level's highlight, the coin counter and the coin
// video, and the loading panel.

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/frontend/levels_manager.h"
#include "game/frontend/mode_pulse.h"
#include "game/frontend/quality_check.h"
#include "scenes/data_files.h"
#include "scenes/frontend/front_scenes.h"
#include "scenes/frontend/front_widgets.h"
#include "scenes/services.h"

namespace scenes {

using namespace engine;
using front::Vec2;
using game::frontend::LevelsManager;
using game::frontend::ModePulse;

namespace {

// Turns a member function of the manager into a click action. The manager is held weakly, so a
// click after it has gone does nothing.
std::function<void()> call(LevelsManager& m, void (LevelsManager::*fn)()) {
    return [ref = Ref<LevelsManager>(m), fn] {
        if (LevelsManager* c = ref.get()) (c->*fn)();
    };
}

// A gold frame behind a button that pulses while shown.
GameObject& highlight(GameObject& parent, const std::string& name, const ui::Place& around) {
    // The extra 24 units leave a border of 12 on each side. Callers must make the frame before its
    // button, or it would cover the button instead of lying behind it.
    GameObject& frame =
        ui::panel(parent, name, {around.anchor, around.offset, around.size + Vec2(24, 24)},
                  front::kGold, false);
    frame.addComponent<ModePulse>();
    return frame;
}

void buildModes(GameObject& canvas, LevelsManager& m, const front::Texts& texts) {
    GameObject& modes = ui::panel(canvas, "ModesPanel", ui::kFill);
    m.ModesPanel = modes;
    ui::label(modes, "modesTitle", texts("title"), 68, {{0.5f, 1}, {0, -110}, {1000, 84}},
              front::kGold);
    // One entry per mode card. The fields title and body are keys into the screen's texts, not the
    // words shown.
    struct Mode {
        const char* name;
        const char* title;
        const char* body;
        float x;
        void (LevelsManager::*press)();
        front::Colour colour;
    };
    const Mode list[] = {
        {"freeModeBtn", "free_mode", "free_mode_body", -260, &LevelsManager::FreeModeBtn,
         front::kBlue},
        {"careerBtn", "career", "career_body", 260, &LevelsManager::CareerBtn, front::kOrange},
    };
    // Index 0 is free mode and 1 is career in ModesAnimations, ModesImage and ModesAnimators
    // alike, so the order of the list must not change on its own.
    for (std::size_t i = 0; i < 2; ++i) {
        const Mode& mode = list[i];
        const ui::Place at{{0.5f, 0.5f}, {mode.x, -20}, {440, 300}};
        m.ModesAnimations[i] = highlight(modes, std::string(mode.name) + "Highlight", at);
        auto& button = front::bigButton(modes, mode.name, texts(mode.title), at,
                                        call(m, mode.press), mode.colour, 48);
        GameObject& o = button.gameObject();
        ui::label(o, "body", texts(mode.body), 24, {{0.5f, 0}, {0, 60}, {380, 70}});
        auto& pulse = o.addComponent<ModePulse>();
        // The button's own pulse starts switched off, unlike the one on the highlight frame; the
        // manager receives a handle to it as ModesAnimators[i].
        pulse.setEnabled(false);
        m.ModesImage[i] = o;
        m.ModesAnimators[i] = Ref<Component>(pulse);
    }
    front::bigButton(modes, "modesBackBtn", texts("back"), {{0, 0}, {120, 60}, {200, 84}},
                     call(m, &LevelsManager::ModesBackBtn), front::kGrey, 30);
}

void buildLevels(GameObject& canvas, LevelsManager& m, const front::Texts& texts) {
    GameObject& levels = ui::panel(canvas, "LevelsPanel", ui::kFill, front::Colour::clear(), false);
    m.LevelsPanel = levels;
    ui::label(levels, "levelsTitle", texts("levels_title"), 68, {{0.5f, 1}, {0, -110}, {1000, 84}},
              front::kGold);
    // The gap between levels can be tuned in the data file, with 210 as the fallback. The strip's
    // width and the position and width of the level buttons all follow from it.
    const float spacing =
        dataValue(texts.data(), "/button_spacing", 210.0f, texts.log(), texts.file());
    const int count = LevelsManager::kLevels;
    GameObject& strip =
        ui::panel(levels, "LevelsRect", {{0.5f, 0.5f}, {0, -40}, {spacing * count, 240}});
    // The manager gets the strip's rectangle itself, so moving that one object moves the level
    // buttons and their highlights together.
    m.LevelsRect = *strip.getComponent<engine::ui::RectTransform>();
    for (int i = 0; i < count; ++i) {
        // Centres the row on the strip: with eight levels and a spacing of 210, level 0 sits at
        // 210 * -3.5 = -735 and level 7 at 735. Each button is then 180 wide, leaving 30 between
        // neighbours.
        const ui::Place at{{0.5f, 0.5f},
                           {spacing * (static_cast<float>(i) - (count - 1) / 2.0f), 0},
                           {spacing - 30, 220}};
        // Made before the button so that it stays behind it. At a spacing of 210 the frames are
        // 204 wide, so neighbouring ones still do not touch.
        m.TotalAnimations.emplace_back(highlight(strip, fmt::format("levelHighlight{}", i), at));
        // Levels count from 0 here: the number shown, the object's name and the index given to
        // LevelLoad are the same i.
        auto& button = front::bigButton(
            strip, fmt::format("level{}", i), std::to_string(i), at,
            [ref = Ref<LevelsManager>(m), i] {
                if (LevelsManager* c = ref.get()) c->LevelLoad(i);
            },
            front::kOrange, 80);
        GameObject& o = button.gameObject();
        // Child 0, the number, carries the caption above it; child 1 is the lock badge.
        GameObject& number = o.transform().child(0).gameObject();
        // Hung on the number rather than on the button, so hiding child 0 hides the word and the
        // digit together.
        ui::label(number, "mission", texts("mission"), 24, {{0.5f, 1}, {0, -26}, {170, 36}});
        // Must be the first child added to the button after its caption, or it would not be child
        // 1. It fills the whole button and so covers the number while it is shown.
        GameObject& badge = ui::panel(o, "lock", ui::kFill, {0.14f, 0.16f, 0.22f, 1});
        // Without this the badge would take the press meant for the button beneath it.
        badge.getComponent<engine::ui::Image>()->setRaycastTarget(false);
        ui::label(badge, "lockMark", "\u25A0", 54, {{0.5f, 0.5f}, {0, 30}, {80, 70}}, front::kGrey);
        ui::label(badge, "lockLabel", texts("locked"), 26, {{0.5f, 0.5f}, {0, -40}, {170, 40}},
                  {0.7f, 0.72f, 0.78f, 1});
        ui::label(badge, "lockNumber", fmt::format("{} {}", texts("mission"), i), 20,
                  {{0.5f, 0}, {0, 24}, {170, 30}}, {0.55f, 0.57f, 0.63f, 1});
        // Appended in step with TotalAnimations, so entry i of both lists belongs to level i.
        m.TotalLevels.emplace_back(o);
    }
    // The strip runs past the screen's edges; its arrows sit under it.
    for (int side : {-1, 1})
        front::bigButton(
            levels, side < 0 ? "scrollLeft" : "scrollRight",
            texts(side < 0 ? "scroll_left" : "scroll_right"),
            {{0.5f, 0.5f}, {120.0f * side, -215}, {150, 80}},
            [ref = Ref<LevelsManager>(m), side] {
                // One press asks for a move of two levels: -2 from the left arrow, 2 from the
                // right.
                if (LevelsManager* c = ref.get()) c->ScrollLevels(2 * side);
            },
            {0.16f, 0.22f, 0.45f, 1}, 44);
    front::bigButton(levels, "levelBackBtn", texts("back"), {{0, 0}, {120, 60}, {200, 84}},
                     call(m, &LevelsManager::LevelBackBtn), front::kGrey, 30);
}

}  // namespace

// Builds the canvas and an inactive manager, lets the helpers fill in the manager's references,
// and switches the manager on last. The order in which panels are made is also their drawing
// order, so the award dialog and then the loading panel lie above the mode and level panels.
void buildLevelSelectionScene(World& world) {
    addSingleInstances(world);
    const front::Texts texts("level_selection.json", world.log());
    // No title is passed because the mode and level panels each bring their own.
    GameObject& canvas = front::screenCanvas(world, "levelCanvas", "", "");

    GameObject& managerObject = world.createObject("LevelsManager");
    // Kept inactive while its fields are filled, so the manager does not start with panels, lists
    // or labels still unset.
    managerObject.setActive(false);
    managerObject.addComponent<audio::AudioSource>();
    auto& m = managerObject.addComponent<LevelsManager>();
    // Falls back to an empty list, so code that reads X_Axis must not count on an entry for each
    // level.
    m.X_Axis = dataValue(texts.data(), "/x_axis", std::vector<float>{}, texts.log(), texts.file());

    buildModes(canvas, m, texts);
    buildLevels(canvas, m, texts);
    front::bigButton(canvas, "videoBtn", texts("video"), {{1, 1}, {-150, -130}, {240, 76}},
                     call(m, &LevelsManager::addRewardedCoins), front::kGreen, 28);

    GameObject& award =
        front::dialog(canvas, "RewardSuccessPanel", texts("award_title"), texts("award_body"));
    // OK just hides the dialog and does not go through the manager.
    front::bigButton(
        front::cardOf(award), "awardOk", texts("ok"), {{0.5f, 0}, {0, 80}, {240, 96}},
        [ref = Ref<GameObject>(award)] {
            if (GameObject* a = ref.get()) a->setActive(false);
        },
        front::kBlue, 34);
    m.RewardSuccessPanel = award;
    // The manager keeps the number's Text, not the pill around it.
    m.CoinText = front::coinCounter(canvas, "CoinText");

    front::Loading loading = front::loadingPanel(canvas, texts("loading"));
    m.LoadingPanel = *loading.panel;
    m.LoadingBar = *loading.bar;
    m.LoadingText = *loading.text;

    // Has to follow the buttons it names. The order runs from the front inwards: the award dialog
    // first, then the level panel, then the mode panel.
    front::addMenuNavigation(canvas, {"awardOk", "levelBackBtn", "modesBackBtn"});
    // Menus draw the scene at the device's own size. The physics step is the world's and
    // outlives the menu, so it is left as gameplay needs it.
    auto& quality = managerObject.addComponent<game::frontend::QualityCheck>();
    quality.thisSceneType = game::frontend::SceneType::Mainmenu;
    quality.fixedTimeStep = 0;
    // Last step: the references assigned above must be in place before the manager wakes.
    managerObject.setActive(true);
}

}  // namespace scenes
