// The character selection on the real main menu: the first visit prices every item under its
// ownership key once, an item on approval gives way to the default when the view changes,
// and a purchase pays exactly once from the menu's coins, never with a bad price.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/world.h"
#include "game/frontend/main_menu_script.h"
#include "game/frontend/selection_controller.h"
#include "scenes/frontend/front_scenes.h"

namespace {

using namespace engine;
using game::frontend::MainMenu_Script;
using game::frontend::SelectionController;

class Selection : public testing::Test {
  protected:
    void SetUp() override {
        world.prefs().setInt("Coins", 5000);
        world.scenes().addScene("MainMenu", [](World& w) { scenes::buildMainMenuScene(w); });
        world.scenes().addScene("LevelSelection", [](World& w) { w.createObject("levels"); });
    }
    void TearDown() override {
        SelectionController::checkPlayerSkinCost = 0;
        SelectionController::checkPlayerGlassesCost = 0;
        SelectionController::checkPlayerHatCost = 0;
        SelectionController::selectedCheck = false;
        SelectionController::instance.reset();
        MainMenu_Script::coinsMainMenu = 0;
    }
    // The menu with its selection panel open, as the play button leaves it.
    SelectionController& open() {
        world.scenes().buildNow(0);
        run(0.1);
        world.findIncludingInactive("mainmenu")->setActive(false);
        world.findIncludingInactive("playerselection")->setActive(true);
        run(0.1);
        SelectionController* c = SelectionController::instance.get();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            world.frame(1.0 / 60);
    }
    int pref(const char* key) { return world.prefs().getInt(key); }

    World world;
};

TEST_F(Selection, TheFirstVisitPricesEveryItemOnceAndKeepsWhatWasBought) {
    SelectionController& c = open();
    EXPECT_EQ(pref("checkLocking"), 1);
    EXPECT_EQ(pref("Players0"), 0);
    EXPECT_EQ(pref("Players2"), c.playerTexturesCost[2]);
    EXPECT_EQ(pref("PlayersGlasses5"), c.playerGlassesCost[5]);
    EXPECT_EQ(pref("PlayersHats6"), c.playerHatCost[6]);
    c.changeIndex(2);
    c.buyButton();
    ASSERT_EQ(pref("Players2"), 2);
    // The next visit finds the prices written and leaves the purchase alone.
    open();
    EXPECT_EQ(pref("Players2"), 2);
}

TEST_F(Selection, AnItemOnApprovalGivesWayToTheDefaultWhenTheViewChanges) {
    SelectionController& c = open();
    c.changeIndex(1);
    EXPECT_EQ(SelectionController::checkPlayerSkinCost, 1);
    EXPECT_TRUE(c.buyPanel->activeSelf());
    EXPECT_FALSE(c.selectBtn->activeSelf());
    c.hats();
    EXPECT_EQ(SelectionController::checkPlayerSkinCost, 0) << "outfit 1 was never bought";
    EXPECT_TRUE(c.selectBtn->activeSelf());
}

TEST_F(Selection, APurchasePaysOnceAndABadPriceNothing) {
    SelectionController& c = open();
    const int price = c.playerHatCost[3];
    c.hats();
    c.changeIndex(3);
    c.buyButton();
    EXPECT_EQ(pref("Coins"), 5000 - price);
    EXPECT_EQ(MainMenu_Script::coinsMainMenu, 5000 - price);
    EXPECT_EQ(pref("PlayersHats3"), 3);
    c.buyButton();  // already owned
    EXPECT_EQ(pref("Coins"), 5000 - price);

    // A price list damaged to a negative price would hand out coins.
    c.playerHatCost[4] = std::numeric_limits<std::int32_t>::min();
    world.prefs().setInt("PlayersHats4", 77);
    c.changeIndex(4);
    c.buyButton();
    EXPECT_EQ(pref("Coins"), 5000 - price);
    EXPECT_EQ(pref("PlayersHats4"), 77);
    const auto& lines = world.log().lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("\"PlayersHats4\" cannot be bought") != std::string::npos;
    }));
}

TEST_F(Selection, SelectGoesOnToTheLevelSelectionAndRedressesOnReturn) {
    SelectionController& c = open();
    c.changeIndex(2);
    c.buyButton();
    c.selectButton();
    EXPECT_TRUE(SelectionController::selectedCheck);
    run(4);
    EXPECT_EQ(world.scenes().currentName(), "LevelSelection");
    EXPECT_EQ(SelectionController::checkPlayerSkinCost, 2);
}

}  // namespace
