// Free roam dresses the hero as the career does: the chosen outfit's materials, and the chosen
// glasses and hat when owned; an index or a stored value that names no item wears the default
// with one log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/game_controller.h"
#include "game/frontend/selection_controller.h"
#include "game/state/global_script.h"
#include "scenes/frontend/front_scenes.h"

namespace {

using namespace engine;
using game::flow::Game_Controller;
using game::frontend::SelectionController;

struct StoredPref {
    const char* key;
    int value;
};

// The first three indices are the player's choice, the worn ones the expected outcome. warnings is
// the number of log lines containing "is worn".
struct Case {
    const char* name;
    int outfit, glasses, hat;
    std::vector<StoredPref> stored;
    int wornOutfit, wornGlasses, wornHat;
    int warnings;
};

// Gives the index of the one active item, or -1 when none is active. Both -1 and -2 differ from
// the indices the cases expect, which start at 0, so wearing nothing or two items fails the
// comparison. Empty references are skipped.
int worn(const std::vector<Ref<GameObject>>& items) {
    int found = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->activeSelf()) {
            if (found >= 0) return -2;  // two at once
            found = static_cast<int>(i);
        }
    return found;
}

TEST(FreeModeDressing, WearsTheChosenItemOrTheDefault) {
    // In the owned case the stored value equals the item's index, as in Players2 = 2. A stored 800
    // for glasses 3 falls back to 0 silently, while 1000 for outfit 1 also costs a warning. In the
    // last case 7, -2 and the largest int lie outside lists of 3, 6 and 7 items, giving one
    // warning per list.
    const Case cases[] = {
        {"owned items",
         2,
         4,
         6,
         {{"Players2", 2}, {"PlayersGlasses4", 4}, {"PlayersHats6", 6}},
         2,
         4,
         6,
         0},
        {"unowned glasses", 0, 3, 0, {{"PlayersGlasses3", 800}}, 0, 0, 0, 0},
        {"an unpaid outfit's price", 1, 0, 0, {{"Players1", 1000}}, 0, 0, 0, 1},
        {"out of range everywhere", 7, -2, 2147483647, {{"Players7", -2147483647 - 1}}, 0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps the stored preferences of one case out of the next.
        World world;
        world.prefs().setInt("CareerMode", 0);
        for (const StoredPref& p : c.stored)
            world.prefs().setInt(p.key, p.value);
        // These choices are static, so they are set for every case, and before the scene is built
        // and the hero dressed.
        SelectionController::checkPlayerSkinCost = c.outfit;
        SelectionController::checkPlayerGlassesCost = c.glasses;
        SelectionController::checkPlayerHatCost = c.hat;
        world.scenes().addScene("FreeMode", [](World& w) { scenes::buildFreeModeScene(w); });
        world.scenes().buildNow(0);
        world.frame(1.0 / 60);
        world.frame(1.0 / 60);
        ASSERT_TRUE(Game_Controller::instance) << c.name;
        Game_Controller& m = *Game_Controller::instance;
        // The sizes are asserted because the outfit index is used below without a bounds check.
        ASSERT_EQ(m.PlayerMaterial.size(), 3u) << c.name;
        ASSERT_EQ(m.glassesList.size(), 6u) << c.name;
        ASSERT_EQ(m.hatList.size(), 7u) << c.name;
        // One outfit index picks the material for the hero, the cape and the mufral alike, so the
        // three lists must stay in the same order.
        const auto o = static_cast<std::size_t>(c.wornOutfit);
        EXPECT_EQ(m.PlayerMesh->sharedMaterial(), m.PlayerMaterial[o]) << c.name;
        EXPECT_EQ(m.CapeMesh->sharedMaterial(), m.CapeMaterial[o]) << c.name;
        EXPECT_EQ(m.MufralMesh->sharedMaterial(), m.MufralMaterial[o]) << c.name;
        EXPECT_EQ(worn(m.glassesList), c.wornGlasses) << c.name;
        EXPECT_EQ(worn(m.hatList), c.wornHat) << c.name;
        const auto& lines = world.log().lines();
        EXPECT_EQ(std::count_if(
                      lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("is worn") != std::string::npos; }),
                  c.warnings)
            << c.name;
        // The instance is static, so it is cleared here for the next case to start without one.
        Game_Controller::instance.reset();
    }
    SelectionController::checkPlayerSkinCost = 0;
    SelectionController::checkPlayerGlassesCost = 0;
    SelectionController::checkPlayerHatCost = 0;
    game::state::Global_Script::CurrStatement = 0;
}

}  // namespace
