// The career scene dresses the hero from the chosen outfit, glasses and hat: an owned item is
// worn, an unowned one gives way to the default, and a stored index that names no item wears
// the default with one log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/rig_renderer.h"
#include "game/flow/career_game_play_manager.h"
#include "game/frontend/selection_controller.h"
#include "game/state/global_script.h"
#include "scenes/career/career_scene.h"

namespace {

using namespace engine;
using game::flow::CareerGamePlayManager;
using game::frontend::SelectionController;

// One integer preference stored before the scene is built. The keys in the table are a family
// prefix joined to an item index, so "PlayersGlasses4" belongs to glasses 4.
struct Pref {
    const char* key;
    int value;
};

// One row: the three chosen indexes go into SelectionController's statics, stored goes into the
// preferences, and the worn indexes and warning count are what the built scene must show.
struct DressCase {
    const char* name;
    int outfit, glasses, hat;  // the chosen indexes
    std::vector<Pref> stored;
    int wornOutfit, wornGlasses, wornHat;
    int warnings;
};

// An item counts as owned when its stored value equals its own index: Players2 = 2 is owned, while
// Players1 = 500 is still a price. The families differ in what they log: unpaid outfit 1 falls
// back to outfit 0 with one warning, yet unowned glasses 3 and hat 5 fall back silently. Indexes
// outside a list warn in all three families, which is why the last row expects 3.
const DressCase kCases[] = {
    {"a fresh store wears the defaults", 0, 0, 0, {}, 0, 0, 0, 0},
    {"owned items are worn",
     2,
     4,
     6,
     {{"Players2", 2}, {"PlayersGlasses4", 4}, {"PlayersHats6", 6}},
     2,
     4,
     6,
     0},
    {"unowned glasses and hat give way to the defaults",
     1,
     3,
     5,
     {{"Players1", 1}, {"PlayersGlasses3", 300}, {"PlayersHats5", 450}},
     1,
     0,
     0,
     0},
    {"an unpaid outfit's price is no outfit", 1, 0, 0, {{"Players1", 500}}, 0, 0, 0, 1},
    {"a negative outfit value", 0, 0, 0, {{"Players0", -5}}, 0, 0, 0, 1},
    {"glasses past the end, even marked owned", 0, 9, 0, {{"PlayersGlasses9", 9}}, 0, 0, 0, 1},
    {"a negative hat", 0, 0, -1, {{"PlayersHats-1", -1}}, 0, 0, 0, 1},
    {"everything out of range", 7, -2, 40, {{"Players7", 99}}, 0, 0, 0, 3},
};

// Counts log lines, not occurrences, that contain "is worn". The phrase ties this to the wording
// of the scene's message: reword that message and the warning rows fail with a count of 0.
int countWarnings(World& w) {
    const auto& lines = w.log().lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("is worn") != std::string::npos;
    }));
}

// Returns the index of the one active item, -1 when none is active and -2 when several are. Empty
// handles are skipped, and activeSelf ignores whether a parent is hidden.
int activeIndex(const std::vector<Ref<GameObject>>& items) {
    int found = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->activeSelf()) {
            // No row expects a negative index, so two items worn together fail the comparison
            // instead of passing on the first one found.
            if (found >= 0) return -2;  // two worn at once
            found = static_cast<int>(i);
        }
    return found;
}

// Clears what a case leaves in static members, since these outlive the World and would otherwise
// dress the next case.
class CareerDressing : public testing::TestWithParam<DressCase> {
  protected:
    // The World is a local of the test body and is already destroyed here, so the controller
    // handle must not be carried into the next test.
    void TearDown() override {
        SelectionController::checkPlayerSkinCost = 0;
        SelectionController::checkPlayerGlassesCost = 0;
        SelectionController::checkPlayerHatCost = 0;
        CareerGamePlayManager::instance.reset();
        game::state::Global_Script::CurrStatement = 0;
    }
};

// Choices and preferences are all in place before buildNow, so it makes no difference whether the
// build or the two frames after it read them.
TEST_P(CareerDressing, WearsTheChosenItemOrTheDefault) {
    const DressCase& c = GetParam();
    World world;
    world.prefs().setInt("CareerMode", 1);
    world.prefs().setInt("CareerLevel", 1);
    for (const Pref& p : c.stored)
        world.prefs().setInt(p.key, p.value);
    SelectionController::checkPlayerSkinCost = c.outfit;
    SelectionController::checkPlayerGlassesCost = c.glasses;
    SelectionController::checkPlayerHatCost = c.hat;
    world.scenes().addScene("CareerMode", [](World& w) { scenes::buildCareerScene(w); });
    world.scenes().buildNow(0);
    world.frame(1.0 / 60);
    world.frame(1.0 / 60);

    CareerGamePlayManager& m = *CareerGamePlayManager::instance;
    // The sizes are asserted first because the lines below index by outfit. They also fix what the
    // table means: outfits run 0 to 2, glasses 0 to 5 and hats 0 to 6, so glasses 9 and hat 40 lie
    // past the end.
    ASSERT_EQ(m.PlayerMaterial.size(), 3u);
    ASSERT_EQ(m.glassesList.size(), 6u);
    ASSERT_EQ(m.hatList.size(), 7u);
    const auto outfit = static_cast<std::size_t>(c.wornOutfit);
    // Suit, cape and mufral share one outfit number, so their material lists must stay in the same
    // order.
    EXPECT_EQ(m.PlayerMesh->sharedMaterial(), m.PlayerMaterial[outfit]);
    EXPECT_EQ(m.CapeMesh->sharedMaterial(), m.CapeMaterial[outfit]);
    EXPECT_EQ(m.MufralMesh->sharedMaterial(), m.MufralMaterial[outfit]);
    // The body is drawn in the suit's colour, so the outfit shows on the whole figure.
    EXPECT_EQ(m.player->getComponent<render::RigRenderer>()->body, m.PlayerMaterial[outfit]);
    EXPECT_EQ(activeIndex(m.glassesList), c.wornGlasses);
    EXPECT_EQ(activeIndex(m.hatList), c.wornHat);
    EXPECT_EQ(countWarnings(world), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Choices, CareerDressing, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DressCase>& i) {
                             std::string n = i.param.name;
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "a negative hat" becomes "a_negative_hat". Row
                             // names must still differ after this replacement. The cast matters
                             // because isalnum is undefined for negative char values.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Every item of a family looks different from the others: no two share their colours.
TEST(CareerWardrobe, EveryItemLooksDifferent) {
    World world;
    world.prefs().setInt("CareerMode", 1);
    world.scenes().addScene("CareerMode", [](World& w) { scenes::buildCareerScene(w); });
    world.scenes().buildNow(0);
    world.frame(1.0 / 60);
    CareerGamePlayManager& m = *CareerGamePlayManager::instance;
    // Flattens an item's colours into one vector, three floats per renderer with alpha left out.
    // Two renderers give six floats, so items with different numbers of renderers also compare as
    // different.
    auto look = [](GameObject& item) {
        std::vector<float> out;
        for (auto* r : item.getComponentsInChildren<render::MeshRenderer>(true)) {
            const Vec4 c = r->sharedMaterial()->colour;
            out.insert(out.end(), {c.x, c.y, c.z});
        }
        return out;
    };
    // Starting b at a + 1 compares each pair once and never an item with itself; six glasses make
    // 15 pairs.
    for (const auto* family : {&m.glassesList, &m.hatList})
        for (std::size_t a = 0; a < family->size(); ++a)
            for (std::size_t b = a + 1; b < family->size(); ++b)
                EXPECT_NE(look(*(*family)[a]), look(*(*family)[b])) << a << " and " << b;
    for (std::size_t a = 0; a < m.PlayerMaterial.size(); ++a)
        for (std::size_t b = a + 1; b < m.PlayerMaterial.size(); ++b) {
            EXPECT_NE(m.PlayerMaterial[a]->colour, m.PlayerMaterial[b]->colour);
            EXPECT_NE(m.CapeMaterial[a]->colour, m.CapeMaterial[b]->colour);
            EXPECT_NE(m.MufralMaterial[a]->colour, m.MufralMaterial[b]->colour);
        }
    // This test has no fixture to tidy up after it, so it clears the static controller handle
    // itself.
    CareerGamePlayManager::instance.reset();
}

}  // namespace
