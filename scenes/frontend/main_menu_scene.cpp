// The main menu scene: the menu with its coin counter, play, the daily reward, the coin
// video, sharing, the three links and the exit dialog; the character selection panel; the
// daily reward panel with its seven days.

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/check_daily_reward.h"
#include "game/frontend/daily_reward_badge.h"
#include "game/frontend/main_menu_script.h"
#include "game/frontend/native_share_scrript.h"
#include "game/frontend/quality_check.h"
#include "game/services/ads_manager.h"
#include "scenes/data_files.h"
#include "scenes/frontend/accessibility_screen.h"
#include "scenes/frontend/controls_screen.h"
#include "scenes/frontend/front_scenes.h"
#include "scenes/frontend/front_widgets.h"
#include "scenes/frontend/selection_screen.h"
#include "scenes/frontend/settings_panel.h"
#include "scenes/frontend/touch_layout_screen.h"
#include "scenes/services.h"

namespace scenes {

using namespace engine;
using game::frontend::Check_Daily_Reward;
using game::frontend::MainMenu_Script;
using game::frontend::NativeShareScrript;

namespace {

// Buttons hold a weak handle: a click after the component has gone does nothing.
template <class C, class Fn>
std::function<void()> onMenu(C& component, Fn fn) {
    // Component and member pointer are both template parameters, so the same helper serves the
    // menu, the daily reward and the sharing component.
    return [ref = Ref<C>(component), fn] {
        if (C* c = ref.get()) (c->*fn)();
    };
}

// Changes nothing when called: it returns an action that sets the object to the given state later.
// The state is fixed, so repeated clicks do not toggle it.
std::function<void()> setActive(GameObject& object, bool active) {
    return [ref = Ref<GameObject>(object), active] {
        if (GameObject* o = ref.get()) o->setActive(active);
    };
}

// Builds the reward panel, a tile for each day, the claim button, a separate holder for the way
// back and a nested message dialog. The Check_Daily_Reward component sits on the panel itself,
// where the main menu's builder later looks for it. menuPanel is what the back button shows again.
void buildDailyReward(GameObject& canvas, const front::Texts& texts, GameObject& menuPanel) {
    GameObject& panel =
        front::dialog(canvas, "dailyRewardPanel", texts("daily_title"), "", {1080, 500});
    GameObject& card = front::cardOf(panel);
    panel.setActive(false);
    auto& daily = panel.addComponent<Check_Daily_Reward>();
    // The reward table sets the number of tiles, but the layout below is measured for seven.
    const int days = static_cast<int>(game::frontend::kDailyRewardCoins.size());
    for (int d = 0; d < days; ++d) {
        // Seven tiles 148 apart run from -444 to 444. At 136 wide they take up 1024 of the card's
        // 1080 units, so an eighth would run over the edge.
        const float x = -444.0f + 148.0f * static_cast<float>(d);
        // The last day gets a colour of its own to set it apart.
        GameObject& tile =
            ui::panel(card, fmt::format("day{}", d), {{0.5f, 0.5f}, {x, 30}, {136, 200}},
                      d == days - 1 ? front::Colour{0.35f, 0.2f, 0.5f, 1}
                                    : front::Colour{0.16f, 0.22f, 0.4f, 1});
        // The text from the data file is itself the format string, and the day, counted from 1,
        // goes into its placeholder. It is parsed only at run time, so a malformed placeholder
        // throws here instead of failing to compile.
        ui::label(tile, "dayLabel", fmt::format(fmt::runtime(texts("daily_day")), d + 1), 26,
                  {{0.5f, 1}, {0, -28}, {140, 40}}, front::kGold);
        ui::label(tile, "coin", "\u25CF", 48, {{0.5f, 0.5f}, {0, 8}, {60, 60}}, front::kGold);
        ui::label(tile, "amount",
                  std::to_string(game::frontend::kDailyRewardCoins[static_cast<std::size_t>(d)]),
                  30, {{0.5f, 0}, {0, 34}, {140, 40}});
        // Fills the tile and hides the label, coin and amount beneath, which is why the day label
        // is repeated on it.
        GameObject& received = ui::panel(tile, "receivedIcon", ui::kFill, {0.1f, 0.5f, 0.22f, 1});
        ui::label(received, "dayLabel", fmt::format(fmt::runtime(texts("daily_day")), d + 1), 26,
                  {{0.5f, 1}, {0, -28}, {140, 40}});
        ui::label(received, "tick", "\u2605", 56, {{0.5f, 0.5f}, {0, 20}, {80, 70}}, front::kGold);
        ui::label(received, "receivedLabel", texts("daily_received"), 22,
                  {{0.5f, 0}, {0, 34}, {140, 36}});
        received.setActive(false);
        // Appended in day order, so entry d belongs to tile d.
        daily.DayWiseData.receivedIcon.emplace_back(received);
    }
    ui::label(card, "hint", texts("daily_hint"), 24, {{0.5f, 0}, {0, 150}, {1000, 36}},
              {0.75f, 0.85f, 1, 1});
    daily.claimbtn =
        front::bigButton(card, "claimBtn", texts("daily_claim"), {{0.5f, 0}, {0, 70}, {320, 96}},
                         onMenu(daily, &Check_Daily_Reward::ClaimReward), front::kGreen)
            .gameObject();
    // The way out sits with the panel; it shows while the panel is open.
    GameObject& backHolder = ui::panel(canvas, "dailyBack", ui::kFill);
    // Made without an action; the two listeners below close the panel and bring the menu back.
    auto& back = front::bigButton(backHolder, "dailyBackBtn", texts("back"),
                                  {{0, 1}, {110, -50}, {180, 80}}, {}, front::kGrey, 28);
    back.onClick().add("close", setActive(panel, false));
    back.onClick().add("menu", setActive(menuPanel, true));
    backHolder.setActive(false);
    // The holder is not a child of the panel and does not follow it by itself, so the component
    // gets a handle to it.
    daily.BackButton = backHolder;

    // A child of the reward card, not of the canvas: it dims only that card and disappears with
    // the panel. Its own inner card is also called "card", but cardOf(message) searches from the
    // message, so the two do not mix.
    GameObject& message = front::dialog(card, "messaege", texts("daily_message"), "", {760, 300});
    front::bigButton(front::cardOf(message), "messageOk", texts("ok"),
                     {{0.5f, 0}, {0, 80}, {220, 90}},
                     onMenu(daily, &Check_Daily_Reward::messeageFunction), front::kBlue);
    daily.messaege = message;
}

}  // namespace

// Assembles the menu in dependency order: canvas, inactive menu object, main panel, dialogs and
// sub-screens, then the wiring that needs them all, and activation at the end. Several buttons are
// made without an action early on and get their listeners once the panel they open exists.
void buildMainMenuScene(World& world) {
    addSingleInstances(world);
    Log& log = world.log();
    const front::Texts texts("main_menu.json", log);
    const auto& data = texts.data();
    const std::string file = texts.file();
    GameObject& canvas =
        front::screenCanvas(world, "menuCanvas", texts("title"), texts("subtitle"));

    // The city's theme under the menus, quiet enough for the taps to sound over it.
    audio::AudioSourceSettings theme;
    theme.clip = world.ensureSystem<audio::AudioSystem>().clip("music_loop");
    // The theme has an object of its own, so hiding menu panels or the menu object leaves it
    // playing.
    theme.loop = true;
    theme.playOnStart = true;
    theme.ignorePause = true;
    theme.volume = 0.4f;
    world.createObject("menuMusic").addComponent<audio::AudioSource>(theme);

    GameObject& menuObject = world.createObject("MainMenu");
    // Inactive until the end of the function, so its components do not start before the references
    // assigned below are set.
    menuObject.setActive(false);
    menuObject.addComponent<audio::AudioSource>();
    auto& menu = menuObject.addComponent<MainMenu_Script>();
    // The links component shares the menu's object, and the menu gets a handle to it for its link
    // buttons.
    auto& links = menuObject.addComponent<game::services::adsManager>();
    menu.links = links;
    // Addresses come from the screen's data file; a missing entry leaves the address empty.
    menu.feedbackAddress = dataValue(data, "/links/feedback", std::string(), log, file);
    menu.moreAppsAddress = dataValue(data, "/links/more_games", std::string(), log, file);
    menu.privacyAddress = dataValue(data, "/links/privacy", std::string(), log, file);

    // ---- the main menu ----
    GameObject& main = ui::panel(canvas, "mainmenu", ui::kFill);
    menu.mainmenu = main;
    GameObject& selection =
        ui::panel(canvas, "playerselection", ui::kFill, front::Colour::clear(), false);
    menu.playerselection = selection;

    auto& play =
        front::bigButton(main, "playBtn", texts("play"), {{0.5f, 0.5f}, {0, 40}, {380, 120}},
                         onMenu(menu, &MainMenu_Script::Play), front::kOrange, 52);
    // bigButton takes a single action, so the change from menu to selection is added as two more
    // listeners beside the script's Play.
    play.onClick().add("to selection", setActive(main, false));
    play.onClick().add("show selection", setActive(selection, true));

    // Gets its listeners further down, after the reward panel has been built.
    auto& dailyBtn =
        front::bigButton(main, "dailyBtn", texts("daily"), {{0.5f, 0.5f}, {-290, -110}, {270, 90}},
                         {}, front::kBlue, 28);
    front::bigButton(main, "videoBtn", texts("video"), {{0.5f, 0.5f}, {0, -110}, {270, 90}},
                     onMenu(menu, &MainMenu_Script::rewardedVideoButton), front::kGreen, 28);
    auto& shareBtn = front::bigButton(main, "shareBtn", texts("share"),
                                      {{0.5f, 0.5f}, {290, -110}, {270, 90}}, {}, front::kBlue, 28);

    front::bigButton(main, "feedbackBtn", texts("feedback"), {{0.5f, 0}, {-250, 60}, {220, 76}},
                     onMenu(menu, &MainMenu_Script::FeedBack), front::kGrey, 26);
    front::bigButton(main, "moreAppsBtn", texts("more_games"), {{0.5f, 0}, {0, 60}, {220, 76}},
                     onMenu(menu, &MainMenu_Script::moreapps), front::kGrey, 26);
    front::bigButton(main, "privacyBtn", texts("privacy"), {{0.5f, 0}, {250, 60}, {220, 76}},
                     onMenu(menu, &MainMenu_Script::privacyPolicy), front::kGrey, 26);
    front::bigButton(main, "exitBtn", texts("exit"), {{0, 1}, {100, -50}, {160, 76}},
                     onMenu(menu, &MainMenu_Script::Exit), front::kRed, 28);
    auto& settingsBtn = front::bigButton(main, "settingsBtn", texts("settings"),
                                         {{0, 1}, {300, -50}, {200, 76}}, {}, front::kBlue, 28);

    // ---- sharing ----
    auto& shareNote =
        ui::label(canvas, "shareNote", "", 28, {{0.5f, 0}, {0, 150}, {1000, 44}}, front::kGold);
    shareNote.gameObject().setActive(false);
    auto& share = menuObject.addComponent<NativeShareScrript>();
    // The data keys differ from the field names: the title goes into shareText and the whole
    // invitation into gameLink.
    share.shareText = dataValue(data, "/share/title", std::string(), log, file);
    share.gameLink = dataValue(data, "/share/invitation", std::string(), log, file);
    share.status = shareNote;
    share.sharedNote = texts("shared_note");
    share.failedNote = texts("share_failed_note");
    // Added only now because the component that does the sharing did not exist when the button was
    // made.
    shareBtn.onClick().add("share", onMenu(share, &NativeShareScrript::shareImage));

    // ---- dialogs ----
    // High on the screen: the large banner shows at the bottom left with the dialog.
    GameObject& exitDialog = front::dialog(canvas, "dialogexit", texts("exit_title"),
                                           texts("exit_body"), {720, 340}, 90);
    GameObject& exitCard = front::cardOf(exitDialog);
    front::bigButton(exitCard, "buttonNo", texts("exit_no"), {{0.5f, 0}, {-150, 80}, {260, 96}},
                     onMenu(menu, &MainMenu_Script::ButtonNo), front::kGreen, 34);
    front::bigButton(exitCard, "buttonYes", texts("exit_yes"), {{0.5f, 0}, {150, 80}, {260, 96}},
                     onMenu(menu, &MainMenu_Script::ButtonYes), front::kRed, 34);
    // The script gets the dimmed layer, not the card, so showing or hiding it affects the whole
    // dialog.
    menu.dialogexit = exitDialog;

    GameObject& award =
        front::dialog(canvas, "dialogawardPanel", texts("award_title"), texts("award_body"));
    front::bigButton(front::cardOf(award), "awardOk", texts("ok"), {{0.5f, 0}, {0, 80}, {240, 96}},
                     setActive(award, false), front::kBlue, 34);
    menu.dialogawardPanel = award;

    // Needs the main panel for its back button, and must run before the lookup of
    // "dailyRewardPanel" below.
    buildDailyReward(canvas, texts, main);
    // The action passed in shows the main panel again; it is the counterpart of the "hide menu"
    // listener on the settings button.
    GameObject& settings = front::buildSettingsPanel(canvas, setActive(main, true));
    // This screen and the next two add their entries to the settings panel, so that panel has to
    // be built first.
    front::addControlsScreen(canvas, settings);
    front::addTouchLayoutScreen(canvas, settings);
    front::addAccessibilityScreen(canvas, settings);
    settingsBtn.onClick().add("open", setActive(settings, true));
    settingsBtn.onClick().add("hide menu", setActive(main, false));
    // Menus draw the scene at the device's own size. The physics step is the world's and
    // outlives the menu, so it is left as gameplay needs it.
    auto& quality = menuObject.addComponent<game::frontend::QualityCheck>();
    quality.thisSceneType = game::frontend::SceneType::Mainmenu;
    quality.fixedTimeStep = 0;
    // Found by path because buildDailyReward returns nothing. The path repeats the names of the
    // canvas and the panel: if either is renamed without the other end, this block is skipped and
    // the daily button does nothing.
    if (GameObject* dailyPanel = world.findIncludingInactive("menuCanvas/dailyRewardPanel")) {
        dailyBtn.onClick().add("open", setActive(*dailyPanel, true));
        // A small square on the button's top right corner; as a child of the button it is hidden
        // along with the menu.
        GameObject& mark = ui::panel(dailyBtn.gameObject(), "rewardWaiting",
                                     {{1, 1}, {-6, -6}, {44, 44}}, front::kRed);
        ui::label(mark, "markLabel", texts("daily_waiting"), 30, ui::kFill);
        auto& waiting = dailyBtn.gameObject().addComponent<game::frontend::DailyRewardBadge>();
        waiting.badge = mark;
        // Dereferenced unchecked, so Check_Daily_Reward must stay on the panel object itself and
        // not move to its card.
        waiting.reward = *dailyPanel->getComponent<Check_Daily_Reward>();
        dailyBtn.onClick().add("hide menu", setActive(main, false));
    }

    // Drawn over the panels, so a claim or a video shows its coins at once.
    menu.coinsText = front::coinCounter(canvas, "coinsText");
    // Made after the coin counter, so when shown it covers the counter as well.
    front::Loading loading = front::loadingPanel(canvas, texts("loading"));
    // Hands over the panels, the loading widgets and the coin text together, so coinsText and the
    // loading panel must be set up before this call.
    front::buildSelectionScreen(
        world, {&selection, &main, loading.panel, loading.bar, loading.text, menu.coinsText.get()});

    // Comes after the screens are built, since names that do not exist yet would be dropped
    // silently. Message and dialogs come first, then the ways out of the panels; exitBtn is last,
    // so Cancel reaches it only after the others have been tried.
    front::addMenuNavigation(canvas, {"messageOk", "awardOk", "buttonNo", "dailyBackBtn",
                                      "selectionBackBtn", "settingsBackBtn", "exitBtn"});
    // Only now do the menu, links, sharing and quality components go live, with the fields set
    // above already filled.
    menuObject.setActive(true);
}

}  // namespace scenes
