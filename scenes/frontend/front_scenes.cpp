/*
 * Builds four scenes: a splash that moves on by itself, a main menu, a mission list and free roam.
 * The first three start from a shared canvas with a backdrop and title, while free roam builds the
 * city, the hero and a camera. Choices pass between scenes through the world's prefs: the mission
 * list writes the mode and level there before it loads the next scene, and the coin labels and the
 * unlock check read the same store.
 */
#include "scenes/frontend/front_scenes.h"

#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/state/prefs.h"
#include "scenes/career/career_hero.h"
#include "scenes/city/city_builder.h"
#include "scenes/data_files.h"
#include "scenes/services.h"
#include "scenes/ui_builder.h"

namespace scenes {

using namespace engine;
namespace prefs = game::state::prefs;

namespace {

constexpr ui::Colour kBackdrop{0.06f, 0.08f, 0.16f, 1};

// The scene change is registered under a name in onCreate, so the name is known by the time
// onStart invokes it. It loads by index, so it depends on the order of the scenes.
class SplashAdvance : public Component {
  public:
    void onCreate() override {
        defineOperation("next", [this] { world().scenes().loadScene(1); });
    }
    void onStart() override { invoke("next", 4); }
};

// Keeps a label showing the coin balance; it is written out only when the balance changes.
class CoinLabel : public Component {
  public:
    void onFrame() override {
        const int coins = world().prefs().getInt(prefs::kCoins);
        // An empty optional equals no int, so the first frame writes the label even when the
        // balance is 0.
        if (coins == mShown) return;
        if (auto* t = getComponent<engine::ui::Text>()) {
            t->setText(std::to_string(coins));
            // Recorded only after a Text was written; without one, the next frame tries again.
            mShown = coins;
        }
    }

  private:
    std::optional<int> mShown;
};

GameObject& screen(World& world, const std::string& title) {
    GameObject& canvas = ui::canvas(world, "menuCanvas");
    ui::panel(canvas, "backdrop", ui::kFill, kBackdrop);
    ui::label(canvas, "title", title, 56, {{0.5f, 1}, {0, -90}, {900, 90}}, {1, 0.85f, 0.2f, 1});
    return canvas;
}

}  // namespace

void buildSplashScene(World& world) {
    addSingleInstances(world);
    GameObject& canvas = screen(world, "SUPER HERO CITY");
    ui::label(canvas, "loadingLabel", "Loading...", 30, {{0.5f, 0.3f}, {0, 0}, {400, 50}});
    world.createObject("splash").addComponent<SplashAdvance>();
}

void buildMainMenuScene(World& world) {
    addSingleInstances(world);
    GameObject& canvas = screen(world, "SUPER HERO CITY");
    ui::button(canvas, "playButton", "PLAY", {{0.5f, 0.5f}, {0, 0}, {300, 90}},
               [&world] { world.scenes().loadScene("LevelSelection"); });
    // The "0" stands only until CoinLabel's first frame.
    ui::label(canvas, "coinText", "0", 34, {{1, 1}, {-120, -50}, {200, 50}})
        .gameObject()
        .addComponent<CoinLabel>();
}

void buildLevelSelectionScene(World& world) {
    addSingleInstances(world);
    GameObject& canvas = screen(world, "CHOOSE A MISSION");
    const int unlocked = world.prefs().getInt(prefs::kUnlockLevel);
    for (int i = 0; i < prefs::kCareerLevelCount; ++i) {
        // Four missions to a row: i = 5 lands in column 1 of row 1, at x = -150 and y = -90.
        const float x = -450.0f + 300.0f * static_cast<float>(i % 4);
        const float y = 60.0f - 150.0f * static_cast<float>(i / 4);
        auto& b =
            ui::button(canvas, "level" + std::to_string(i), "MISSION " + std::to_string(i + 1),
                       {{0.5f, 0.5f}, {x, y}, {260, 110}}, [&world, i] {
                           auto& store = world.prefs();
                           // The lock is checked again at the click, against the pref as it is
                           // then; the button's own state was fixed when the scene was built. The
                           // pref holds the highest open index, so a value of 2 opens missions 1
                           // to 3.
                           if (i > store.getInt(prefs::kUnlockLevel)) return;
                           store.setInt(prefs::kCareerMode, prefs::kCareerModeOn);
                           store.setInt(prefs::kCareerLevel, i);
                           world.scenes().loadScene("CareerMode");
                       });
        b.setInteractable(i <= unlocked);
    }
    ui::button(canvas, "freeModeButton", "FREE ROAM", {{0.5f, 0}, {200, 90}, {280, 80}}, [&world] {
        // Both modes are written to the same key, so the last choice replaces the earlier one.
        world.prefs().setInt(prefs::kCareerMode, prefs::kFreeModeOn);
        world.scenes().loadScene("FreeMode");
    });
    ui::button(canvas, "backButton", "BACK", {{0.5f, 0}, {-200, 90}, {280, 80}},
               [&world] { world.scenes().loadScene("MainMenu"); });
    ui::label(canvas, "coinText", "0", 34, {{1, 1}, {-120, -50}, {200, 50}})
        .gameObject()
        .addComponent<CoinLabel>();
}

void buildFreeModeScene(World& world) {
    addSingleInstances(world);
    Log& log = world.log();
    const nlohmann::json data = loadData("career/career.json", log);
    // Without a "city" entry the layout is read from an empty object, not from null.
    buildCity(world, cityLayoutFrom(data.value("city", nlohmann::json::object()), log,
                                    "career/career.json"));
    GameObject& hero = buildCareerHero(world, {0, 0.3f, -27});
    buildCareerCamera(world, hero);
}

}  // namespace scenes
