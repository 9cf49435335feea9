/*
 * Builds the selection panel in one pass: the card with its tabs, item rows and bottom buttons,
 * then a 3D stage with the hero wearing the wardrobe. A SelectionController on the panel is the
 * hub: the builder fills its fields with widgets, prices, meshes and materials, and the buttons
 * call back into it. The position of a family in kFamilies links its tab, row, price list and
 * marks, so these must stay in the same order. Showing or hiding the panel later swaps the stage
 * with the menu's backdrop through StageSwitch.
 */
#include "scenes/frontend/selection_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/frontend/selection_controller.h"
#include "game/frontend/selection_item_marks.h"
#include "game/state/prefs.h"
#include "scenes/data_files.h"
#include "scenes/frontend/front_widgets.h"
#include "scenes/hero/hero_template.h"
#include "scenes/hero/hero_wardrobe.h"

namespace scenes::front {

using namespace engine;
using game::frontend::SelectionController;

namespace {

// The key also starts the names of the tab, the row and the item buttons, so changing it renames
// those objects as well as the data path.
struct Family {
    const char* key;  // list in the data file and caption key
    int count;
};
constexpr Family kFamilies[] = {{"outfits", game::state::prefs::kOutfitCount},
                                {"glasses", game::state::prefs::kGlassesCount},
                                {"hats", game::state::prefs::kHatCount}};

// Wraps an action on the controller as a click handler. It holds a Ref and resolves it at click
// time, so a click after the controller is gone does nothing instead of using a dead pointer. The
// action is copied into the handler, so a local or temporary may be passed.
template <class Fn>
std::function<void()> on(SelectionController& c, Fn fn) {
    return [ref = Ref<SelectionController>(c), fn] {
        if (SelectionController* s = ref.get()) fn(*s);
    };
}

// The stage shows with the panel; the menu's painted backdrop steps aside so the 3D hero
// is seen.
class StageSwitch : public Component {
  public:
    Ref<GameObject> stage;
    std::vector<Ref<GameObject>> backdrop;
    void onEnable() override { set(true); }
    void onDisable() override { set(false); }

  private:
    // Stage and backdrop get opposite states. Each Ref is resolved anew, so an object that is
    // unset or already destroyed is skipped.
    void set(bool shown) {
        if (GameObject* s = stage.get()) s->setActive(shown);
        for (const auto& b : backdrop)
            if (GameObject* o = b.get()) o->setActive(!shown);
    }
};

// Turns the hero on his stage.
class Turntable : public Component {
  public:
    float degreesPerSecond = 30;
    void onFrame() override {
        // Scaling by the frame time keeps the speed the same at any frame rate: 30 degrees a
        // second is 3 degrees in a 0.1 s frame and a full turn in 12 s.
        transform().rotate(Vec3(0, degreesPerSecond * world().time().deltaTime, 0));
    }
};

// The hero wearing the wardrobe, a round floor under him, a light and the camera.
GameObject& buildStage(World& world, SelectionController& c) {
    // Camera, light, floor and hero all hang under this one object, so a single setActive on it
    // shows or hides the whole set.
    GameObject& stage = world.createObject("selectionStage");
    GameObject& camera = world.createObject("stageCamera", &stage.transform());
    camera.transform().setPosition({0, 1.0f, 4.3f});
    // The target is at the camera's own height of 1, which keeps the view level. It looks at the
    // centre and not at the hero, so he stays off to one side.
    camera.transform().lookAt(Vec3(0, 1.0f, 0));
    auto& cam = camera.addComponent<render::Camera>();
    cam.setFieldOfView(40);
    cam.setBackgroundColour({0.05f, 0.07f, 0.17f, 1});
    GameObject& light = world.createObject("stageLight", &stage.transform());
    light.transform().setEulerAngles({45, -30, 0});
    light.addComponent<render::Light>();

    // Left of the screen as the camera looks back at him, clear of the card.
    const Vec3 spot{1.35f, 0, 0};
    GameObject& floor = world.createObject("stageFloor", &stage.transform());
    // The drop of 0.03 is half the cylinder's 0.06 height, which brings its top level with the
    // hero's origin at y 0.
    floor.transform().setPosition(spot - Vec3(0, 0.03f, 0));
    floor.addComponent<render::MeshRenderer>(render::Mesh::cylinder(0.7f, 0.06f, 32),
                                             render::Material::coloured({0.2f, 0.24f, 0.4f, 1}));
    GameObject& model = hero::buildHeroModel(world, spot);
    model.transform().setParent(&stage.transform(), true);
    model.transform().setEulerAngles({0, 20, 0});
    model.addComponent<Turntable>();
    // The wardrobe is built onto the finished model, and its parts then go to the controller. The
    // lists below are moved, so w must not be read for them afterwards.
    hero::Wardrobe w = hero::buildWardrobe(world, model);
    c.PlayerMesh = w.suit;
    c.CapeMesh = w.cape;
    c.MufralMesh = w.muffler;
    c.PlayerMaterial = std::move(w.suitMaterials);
    c.CapeMaterial = std::move(w.capeMaterials);
    c.MufralMaterial = std::move(w.mufflerMaterials);
    c.glassesList = std::move(w.glasses);
    c.hatList = std::move(w.hats);
    // Item 0 of each family is worn until something else is chosen.
    if (!c.glassesList.empty()) c.glassesList.front()->setActive(true);
    // Calling front() on an empty vector is undefined, so a wardrobe without hats has to be
    // skipped here.
    if (!c.hatList.empty()) c.hatList.front()->setActive(true);
    // Left off so that nothing of the stage shows until StageSwitch turns it on with the panel.
    stage.setActive(false);
    return stage;
}

}  // namespace

// Needs a non-null panel that has a parent, since the backdrop pieces are looked up among its
// siblings. The panel should be hidden during the build, so that its components are first enabled
// with their fields filled.
void buildSelectionScreen(World& world, const SelectionScreen& screen) {
    Log& log = world.log();
    const Texts texts("selection.json", log);
    // A reference into texts, good for the length of this function; no click handler captures it.
    const auto& data = texts.data();
    GameObject& panel = *screen.panel;

    // On the panel itself: each time it is shown the screen opens on the outfits.
    panel.addComponent<audio::AudioSource>();
    auto& c = panel.addComponent<SelectionController>();
    c.notEnoughText = texts("not_enough");
    c.boughtText = texts("bought");

    // The card on the right; the hero turns on his stage at the left.
    GameObject& card = ui::panel(panel, "card", {{1, 0.45f}, {-400, 0}, {720, 560}}, kCard);
    ui::label(card, "title", texts("title"), 38, {{0.5f, 1}, {0, -36}, {680, 50}}, kGold);

    // The family tabs.
    const float tabX[] = {-225, 0, 225};
    // Indexed like kFamilies. Storing the lambdas as std::function gives them one type for the
    // array, and on() copies the chosen one, so the handlers outlive this local.
    const std::function<void(SelectionController&)> views[] = {
        [](SelectionController& s) { s.skins(); }, [](SelectionController& s) { s.glasses(); },
        [](SelectionController& s) { s.hats(); }};
    for (int f = 0; f < 3; ++f)
        bigButton(card, std::string(kFamilies[f].key) + "Btn", texts(kFamilies[f].key),
                  {{0.5f, 1}, {tabX[f], -105}, {210, 70}}, on(c, views[f]), kBlue, 28);

    auto& marks = panel.addComponent<game::frontend::SelectionItemMarks>();
    marks.selection = c;
    marks.ownedText = texts("owned");
    // One row of item buttons per family, shown with its tab.
    for (int f = 0; f < 3; ++f) {
        const Family& fam = kFamilies[f];
        // Just the first row starts visible, matching the outfits view the screen opens on.
        GameObject& row = ui::panel(card, std::string(fam.key) + "Items",
                                    {{0.5f, 0.5f}, {0, 10}, {660, 190}}, Colour::clear(), f == 0);
        c.itemRows.emplace_back(row);
        // Picks the controller's list for this family by reference, so the push_back in the item
        // loop fills the controller directly.
        auto& prices = f == 0   ? c.playerTexturesCost
                       : f == 1 ? c.playerGlassesCost
                                : c.playerHatCost;
        // Up to four to a row, each row centred.
        constexpr int kPerRow = 4;
        // The steps leave gaps of 10 across and 12 down between buttons of 148 by 84. Four across
        // take 3 * 158 + 148 = 622 of the 660 width, and two rows take 96 + 84 = 180 of the 190
        // height, so more than eight items need a taller panel.
        constexpr float kStepX = 158, kStepY = 96;
        // Division rounded up: 6 items give (6 + 3) / 4 = 2 rows.
        const int rows = (fam.count + kPerRow - 1) / kPerRow;
        for (int i = 0; i < fam.count; ++i) {
            const int r = i / kPerRow;
            // The last row may be short: with 6 items, row 1 holds min(4, 6 - 4) = 2.
            const int inRow = std::min(kPerRow, fam.count - r * kPerRow);
            // Offsets from the centre of the row panel, with y pointing up. With 6 items, item 0
            // lands at (158 * -1.5, 96 * 0.5) = (-237, 48) and item 4, first of two in the second
            // row, at (-79, -48).
            const Vec2 where{
                kStepX * (static_cast<float>(i % kPerRow) - static_cast<float>(inRow - 1) / 2),
                kStepY * (static_cast<float>(rows - 1) / 2 - static_cast<float>(r))};
            // Path of the item in the data, such as "/hats/2". An item without a name there shows
            // its number counted from 1, and one without a price costs 0.
            const std::string at = "/" + std::string(fam.key) + "/" + std::to_string(i);
            const std::string name =
                dataValue(data, at + "/name", std::to_string(i + 1), log, texts.file());
            prices.push_back(dataValue(data, at + "/price", std::int32_t{0}, log, texts.file()));
            auto& button =
                bigButton(row, std::string(fam.key) + std::to_string(i), name,
                          {{0.5f, 0.5f}, where, {148, 84}},
                          on(c, [i](SelectionController& s) { s.changeIndex(i); }), kGrey, 26);
            // The name above, and under it "OWNED" or the price.
            GameObject& o = button.gameObject();
            // Relies on the caption being the button's first child, so this comes before anything
            // else is added to the button. The shift of 14 frees the lower edge for the note.
            if (auto* rt =
                    o.transform().child(0).gameObject().getComponent<engine::ui::RectTransform>())
                rt->setAnchoredPosition({0, 14});
            auto& note = ui::label(o, "note", "", 26, {{0.5f, 0}, {0, 17}, {140, 30}}, kGold);
            // Pushed in item order, so position i in the marks, the prices and changeIndex(i) all
            // mean the same item.
            marks.families[f].push_back({o.getComponent<engine::ui::Image>(), note});
        }
    }

    ui::label(card, "priceLabel", texts("price"), 26, {{0.5f, 0.5f}, {-90, -112}, {160, 40}});
    c.playerTexturesPrizeText = ui::label(card, "playerTexturesPrizeText", "0", 30,
                                          {{0.5f, 0.5f}, {60, -112}, {160, 40}}, kGold);
    auto& message =
        ui::label(card, "showMesssage", "", 28, {{0.5f, 0.5f}, {0, -152}, {680, 40}}, kRed);
    message.gameObject().setActive(false);
    c.showMesssage = message;

    // The bottom row: back, buy and the video for what is not owned, select for what is.
    auto& back =
        bigButton(card, "selectionBackBtn", texts("back"), {{0.5f, 0}, {-255, 55}, {180, 84}},
                  on(c, [](SelectionController& s) { s.selectionBack(); }), kGrey, 30);
    GameObject* menuPanel = screen.mainMenu;
    // A second handler on the same button, beside the one that calls selectionBack. Hiding the
    // panel also disables StageSwitch, which puts the stage away and brings the backdrop back.
    back.onClick().add("to the menu",
                       [panelRef = Ref<GameObject>(panel), menuRef = Ref<GameObject>(menuPanel)] {
                           if (GameObject* p = panelRef.get()) p->setActive(false);
                           if (GameObject* m = menuRef.get()) m->setActive(true);
                       });
    GameObject& buy = ui::panel(card, "buyPanel", {{0.5f, 0}, {-55, 55}, {180, 84}});
    bigButton(buy, "buyBtn", texts("buy"), ui::kFill,
              on(c, [](SelectionController& s) { s.buyButton(); }), kGreen, 32);
    c.buyPanel = buy;
    // Each in a holder, so hiding one hides its shadow too.
    GameObject& video = ui::panel(card, "rewardVideoBtn", {{0.5f, 0}, {205, 55}, {290, 84}});
    bigButton(video, "rewardVideo", texts("video"), ui::kFill,
              on(c, [](SelectionController& s) { s.rewardedVideoButton(); }), kOrange, 26);
    c.rewardVideoBtn = video;
    // Takes exactly the same place as the video holder, so the two must not be shown together.
    GameObject& select = ui::panel(card, "selectPanel", {{0.5f, 0}, {205, 55}, {290, 84}});
    bigButton(select, "selectBtn", texts("select"), ui::kFill,
              on(c, [](SelectionController& s) { s.selectButton(); }), kOrange, 32);
    c.selectBtn = select;

    auto& stageSwitch = panel.addComponent<StageSwitch>();
    // The stage also fills the controller's meshes, materials and item lists, so the controller
    // has to exist by now.
    stageSwitch.stage = buildStage(world, c);
    for (const char* name : {"sky", "glow", "skyline", "title", "titleShadow", "subtitle"})
        if (Transform* o = panel.transform().parent()->find(name))
            stageSwitch.backdrop.emplace_back(&o->gameObject());
    c.coinsText = screen.coins;
    c.loadingPanel = screen.loadingPanel;
    c.LoadingBar = screen.loadingBar;
    c.LoadingText = screen.loadingText;
}

}  // namespace scenes::front
