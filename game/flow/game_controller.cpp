/*
 * Runs one free-mode scene from its creation to the button that leaves it, by switching scene
 * objects on and off and updating the class-wide state in Global_Script. The current mission
 * number picks the content in leveling(), the goals lead to successFuntion() or failFunction(),
 * and the panel buttons lead on from there. Delayed steps are started by name, so onCreate() has
 * to define those operations first. What must outlast the scene goes through freemode::Progress;
 * levelsCheck is a copy, refreshed in onCreate() and after each Next.
 */
#include "game/flow/game_controller.h"
#include "game/flow/hero_dressing.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/active_loading.h"
#include "game/flow/free_mode_progress.h"
#include "game/flow/mission_bars.h"
#include "game/flow/phone_call.h"
#include "game/flow/statement.h"
#include "game/frontend/main_menu_script.h"
#include "game/frontend/selection_controller.h"
#include "game/player/fly_behaviour.h"
#include "game/services/lumo_custom_analytics.h"
#include "game/services/tessary_ads_manager.h"
#include "game/state/balance.h"
#include "game/state/global_script.h"
#include "game/state/prefs.h"
#include "game/world/completed.h"
#include "game/world/extinguishable_particle_system.h"
#include "game/world/hose.h"
#include "kits/behaviour/behaviour_manager.h"
#include "kits/behaviour/orbit_camera.h"
#include "kits/markers/screen_marker.h"
#include "kits/vehicle/seat.h"

namespace game::flow {

using engine::GameObject;
using engine::Ref;
using kits::behaviour::BehaviourManager;
using services::LumoCustomAnalytics;
using services::TessaryAdsManager;
using state::Global_Script;
namespace prefs = state::prefs;

namespace {

// What a screen shows of the adverts: both banners hidden first, then these.
enum class AdsShown { SmallBanner, LargeBanner, InterstitialAndLargeBanner };

// The interstitial is requested before the large banner. Both values other than SmallBanner end
// with the large one, and without an adverts manager nothing happens.
void showAds(AdsShown shown) {
    TessaryAdsManager* a = TessaryAdsManager::Instance.get();
    if (!a) return;
    a->HideSmallPexoBanner();
    a->HideLargePexoBanner();
    if (shown == AdsShown::InterstitialAndLargeBanner) a->ShowInterstitial();
    if (shown == AdsShown::SmallBanner)
        a->ShowSmallPexoBanner();
    else
        a->ShowLargePexoBanner();
}

bool inVehicle() {
    return kits::vehicle::CarSeat::inCar || kits::vehicle::BikeSeat::onBike;
}

// An index outside the list gives an empty Ref, which show() ignores, so a mission without an
// entry in levels or Missions needs no check at the call.
Ref<GameObject> at(const std::vector<Ref<GameObject>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)]
                                                       : Ref<GameObject>();
}

}  // namespace

// ---- lifecycle ----

void Game_Controller::onCreate() {
    instance = this;
    // These flags are static and outlive the scene, so a pause or failure that ended the last one
    // would otherwise still be set here.
    pauseCheck = failCheck = completedCheck = false;
    enemycount = 0;
    freemode::Progress progress(world().prefs(), world().log());
    levelsCheck = progress.levelsCheck();
    for (const auto& level : levels)
        show(level, false);
    world().setTimeScale(1);
    Global_Script::CurrLevelIndex = progress.levelIndex();
    if (auto* t = coinText.get()) t->setText(std::to_string(world().prefs().getInt(prefs::kCoins)));

    // The names must match the strings passed to invoke() in leveling(), successAfter() and
    // attendCall() letter for letter, odd spelling included.
    defineOperation("successFuntion", [this] { successFuntion(); });
    defineOperation("disbaleAllTargets", [this] { disbaleAllTargets(); });
    defineOperation("checkCall", [this] { checkCall(); });

    // A cut-scene mission left unfinished starts again with the scene.
    const int pending = progress.pendingAtStart();
    if (pending == freemode::kAccidentMission) {
        world().log().info("CheckAccident");
        // Set before leveling(), which reads it to choose the content. It also replaces the 0 that
        // restartButton() left behind.
        Global_Script::CurrLevelPlay = pending;
        leveling();
        checkFlying();
    } else if (pending == freemode::kPhoneCallMission) {
        Global_Script::CurrLevelPlay = pending;
        show(phoneCallPanel, true);
        checkFlying();
    }
    if (auto* cam = playerCamera.get())
        camScript = cam->getComponentInChildren<kits::behaviour::OrbitCamera>(true);
}

void Game_Controller::onStart() {
    world().device().setNeverSleep(true);
    showAds(AdsShown::SmallBanner);
    if (analyticsReachable()) LumoCustomAnalytics::logLevelStarted(levelName());
    // Lets onFrame() react to the mission vehicle once in this scene.
    checkCar = true;
    instance = this;
    checkLevels();
    checkPlayerTexture();
    checkPlayerGlasses();
    checkPlayerHats();
    world::ExtinguishableParticleSystem::RemainingFire = 0;
}

void Game_Controller::onDestroy() {
    // If another controller has already registered itself, its reference must survive the end of
    // this one.
    if (instance.get() == this) instance.reset();
}

void Game_Controller::onFrame() {
    // The mission vehicle, entered once per scene.
    if (inVehicle() && checkCar && Global_Script::CurrLevelPlay == 2) {
        GameObject* vehicle = currentVehicle.get();
        // Only a vehicle carrying the completed component counts. With another one checkCar stays
        // set, so the hero can still change to the right vehicle later.
        if (!vehicle || !vehicle->getComponent<world::completed>()) return;
        Global_Script::CurrStatement = 0;
        if (auto* s = Statement::instance.get()) s->newMissionStatement();
        show(at(Missions, 1), true);
        world().ensureSystem<kits::markers::ScreenMarkers>().hideCurrent();
        show(getOutButton, false);
        checkCar = false;
        ClearUI(true);
        world().log().info("enter in mission");
    }
    showFireBar(FireObject, _FireHealth);
}

// stepStamina() gets the bar, the sprint flag, the frame time and the hero's flight, which is null
// without a hero or FlyBehaviour. When it returns true the camera's field of view is reset and the
// sprint ends.
void Game_Controller::onAfterMovement() {
    auto* bar = staminaBar.get();
    if (!bar) return;
    const float dt = world().time().deltaTime;
    GameObject* hero = player.get();
    auto* flight = hero ? hero->getComponent<player::FlyBehaviour>() : nullptr;
    if (stepStamina(*bar, checkSprint, dt, flight)) {
        if (auto* cam = camScript.get()) cam->resetFOV();
        checkSprint = false;
        // An exhausted bar ends the flight through the flight toggle alone.
        checkFlying();
    }
}

// ---- arming and the interface ----

void Game_Controller::leveling() {
    // Runs disbaleAllTargets() through its operation, so the markers of the other start points do
    // not compete with the armed mission.
    invoke("disbaleAllTargets", 0);
    const int play = Global_Script::CurrLevelPlay;
    show(at(levels, play), true);
    switch (play) {
        case 0:
        case 4:
            show(fireButton, true);
            show(healthBarObject, true);
            show(waterParticles, true);
            break;
        case 2:
            show(missionVehicle, true);
            break;
        case 5:
            show(healthBarObject, true);
            break;
        case 7:
            show(enemyTargetBar, true);
            // The total is set before the counter is drawn, so a fresh scene shows "0/3". The
            // count itself goes back to 0 in onCreate().
            totalEnemy = 3;
            updateEnemyCounter();
            break;
        default:
            break;
    }
}

// True hides the controls and false asks for them back. Hiding them leaves the hero's
// BehaviourManager as it is; only the way back touches it.
void Game_Controller::ClearUI(bool check) {
    // The walking controls come back only on foot, as in the career: at a wheel the HUD switch
    // keeps the driving ones alone on screen.
    show(completeUI, !check && !inVehicle());
    // The statement trigger stopped the hero while the statement played; he walks again with
    // the controls, unless he is at a wheel.
    if (!check && !inVehicle())
        if (GameObject* p = player.get())
            if (auto* manager = p->getComponent<BehaviourManager>()) manager->setEnabled(true);
}

void Game_Controller::checkCanvas(bool check) {
    show(gameCanvas, check);
}

// Despite the name, true switches the statement colliders on, which is how sceneNextButton() uses
// it.
void Game_Controller::diableStatements(bool check) {
    for (const auto& c : statementColliders)
        show(c, check);
}

void Game_Controller::disbaleAllTargets() {
    world().log().info("disablesss");
    for (const auto& c : missionCollectors)
        if (GameObject* o = c.get()) kits::markers::ScreenMarkers::hideMarkerOf(*o);
}

void Game_Controller::enableAllTargets() {
    world().log().info("ablesss");
    for (const auto& c : missionCollectors)
        if (GameObject* o = c.get()) kits::markers::ScreenMarkers::showMarkerOf(*o);
}

// Does nothing unless the hero is flying, so callers can use it to end a flight without first
// asking whether there is one.
void Game_Controller::checkFlying() {
    if (player::FlyBehaviour::fly)
        if (GameObject* p = player.get())
            if (p->getComponent<player::FlyBehaviour>()) p->sendMessage("checkFly");
}

void Game_Controller::Hosingtrue() {
    world::Hose::Hosing = true;
    Inputgiven = true;
}

// The collision flag is cleared along with the hose, so a hit from the last spray does not linger
// after the button is released.
void Game_Controller::Hosingfalse() {
    world::Hose::Hosing = false;
    world::Hose::iscolliding = false;
    Inputgiven = false;
}

// ---- goals ----

void Game_Controller::updateEnemyCounter() {
    if (auto* t = enemyCounter.get())
        t->setText(std::to_string(enemycount) + "/" + std::to_string(totalEnemy));
}

void Game_Controller::countEnemies() {
    ++enemycount;
    updateEnemyCounter();
    // Equality makes this fire once, on the third of 3 enemies, and not again if the count goes
    // higher. It only starts the closing statement; the success itself comes from EnemyCheck().
    if (enemycount == totalEnemy) {
        show(at(Missions, 3), true);
        Global_Script::CurrStatement = 7;
        if (auto* s = Statement::instance.get()) s->newMissionStatement();
    }
}

void Game_Controller::EnemyCheck() {
    if (enemycount == totalEnemy) successAfter(3);
}

void Game_Controller::successAfter(float time) {
    invoke("successFuntion", time);
}

// Time keeps running here, unlike in failFunction() and pauseButton(). completedCheck stays set
// until sceneNextButton() or the next onCreate() clears it.
void Game_Controller::successFuntion() {
    completedCheck = true;
    const int r = world().random().range(1, 9);
    // The reward is a multiple of 100: r = 3 adds 300. The returned balance goes straight to the
    // text, so the display and the store agree.
    const int coins = state::addToBalance(world(), prefs::kCoins, 100 * r);
    if (auto* t = coinText.get()) t->setText(std::to_string(coins));
    world().ensureSystem<kits::markers::ScreenMarkers>().hideCurrent();
    show(gameCanvas, false);
    ClearUI(true);
    show(waterParticles, false);
    playOnce(lvlComplete);
    show(successPanel, true);
    show(smartBanner, false);
    const int play = Global_Script::CurrLevelPlay;
    if (play == 4) show(FireParticleObject, false);
    if (play == 7) show(enemyTargetBar, false);
    showAds(AdsShown::InterstitialAndLargeBanner);
    if (analyticsReachable()) LumoCustomAnalytics::logLevelCompleted(levelName());
}

void Game_Controller::failFunction() {
    failCheck = true;
    // Time stays stopped until restartButton() or homeButton() sets the scale back to 1.
    // FocusPause also reads the 0 and does not open the pause panel over this one.
    world().setTimeScale(0);
    show(gameCanvas, false);
    ClearUI(true);
    playOnce(lvlFail);
    show(failPanel, true);
    show(smartBanner, false);
    showAds(AdsShown::InterstitialAndLargeBanner);
    if (analyticsReachable()) LumoCustomAnalytics::logLevelFailed(levelName());
}

// ---- panel buttons ----

void Game_Controller::pauseButton() {
    ClickSound();
    pauseCheck = true;
    world().setTimeScale(0);
    show(pausePanel, true);
    show(gameCanvas, false);
    showAds(AdsShown::InterstitialAndLargeBanner);
    if (analyticsReachable()) LumoCustomAnalytics::logLevelPaused(levelName());
}

void Game_Controller::resumeButton() {
    ClickSound();
    pauseCheck = false;
    // A time scale above 0 is also what FocusPause waits for before it turns the sound back on.
    world().setTimeScale(1);
    show(pausePanel, false);
    show(gameCanvas, true);
    showAds(AdsShown::SmallBanner);
}

void Game_Controller::restartButton() {
    ClickSound();
    // The cut scenes are armed in the store before loading, because the next onCreate() reads
    // them. Completed missions and the counter are kept: with a counter of 1 and its cut scene
    // armed, the new scene opens on mission 6 despite the 0 set below.
    freemode::Progress(world().prefs(), world().log()).restart();
    world().setTimeScale(1);
    Global_Script::CurrLevelPlay = 0;
    Global_Script::CurrStatement = 0;
    Global_Script::CurrLevelIndex = 0;
    show(loadingPanel, true);
    ActiveLoading("FreeMode");
    showAds(AdsShown::LargeBanner);
}

void Game_Controller::homeButton() {
    ClickSound();
    // The time scale is restored before loading, since this button can be pressed from a panel
    // that stopped time.
    world().setTimeScale(1);
    show(loadingPanel, true);
    ActiveLoading("MainMenu");
    showAds(AdsShown::LargeBanner);
}

void Game_Controller::sceneNextButton() {
    completedCheck = false;
    // Kept in a local because CurrLevelPlay may be replaced by a pending mission below, while the
    // finished mission's content still has to be hidden.
    const int played = Global_Script::CurrLevelPlay;
    freemode::Progress progress(world().prefs(), world().log());
    // The store is updated before showOpenStartPoints() reads it; the other way round, the start
    // point just completed would be shown again.
    const auto result = progress.next(played, static_cast<int>(missionCollectors.size()));
    world().setTimeScale(1);
    show(playerJoystick, true);
    diableStatements(true);
    showOpenStartPoints();
    levelsCheck = result.levelsCheck;
    show(successPanel, false);
    show(at(levels, played), false);
    show(at(Missions, 0), false);
    show(smartBanner, true);
    if (result.pending == freemode::kAccidentMission) world().log().info("CheckNextLevel");
    // With -1 nothing is pending, and CurrLevelPlay keeps the finished mission until another one
    // is picked.
    if (result.pending >= 0) Global_Script::CurrLevelPlay = result.pending;
    if (result.reopened) {
        show(loadingPanel, true);
        world().scenes().reloadCurrentScene();
    }
    show(gameCanvas, true);
    Global_Script::CurrStatement = world().random().range(3, 5);
    if (auto* s = Statement::instance.get()) s->newMissionStatement();
    showAds(AdsShown::SmallBanner);
    if (analyticsReachable()) LumoCustomAnalytics::logLevelNext(levelName());
}

void Game_Controller::attendCall() {
    leveling();
    show(phoneCallPanel, false);
    // The content is armed at once and the call is answered 2 seconds later through the operation.
    // checkCall() does nothing if no call is active by then.
    invoke("checkCall", 2);
}

void Game_Controller::checkCall() {
    if (PhoneCallCutScene* call = PhoneCallCutScene::active()) call->attendCall();
}

void Game_Controller::checkLevels() {
    // At a counter of 1 or 3 the controls stay hidden, as these are the values that open the
    // cut-scene missions. levelsCheck was read in onCreate().
    ClearUI(levelsCheck == freemode::kAccidentCounter ||
            levelsCheck == freemode::kPhoneCallCounter);
    show(at(Missions, 0), false);
    showOpenStartPoints();
}

void Game_Controller::showOpenStartPoints() {
    freemode::Progress progress(world().prefs(), world().log());
    for (std::size_t i = 0; i < missionCollectors.size(); ++i) {
        GameObject* start = missionCollectors[i].get();
        if (!start) continue;
        const int mission = static_cast<int>(i);
        bool open = !progress.completed(mission);
        // A start point without content would lead the hero into a mission that shows nothing, so
        // it is hidden for this scene. The store is not changed.
        if (open && !at(levels, mission)) {
            world().log().warn("Free-mode mission {} has no content; its start point is hidden",
                               mission);
            open = false;
        }
        start->setActive(open);
        if (open)
            kits::markers::ScreenMarkers::showMarkerOf(*start);
        else
            kits::markers::ScreenMarkers::hideMarkerOf(*start);
    }
}

void Game_Controller::ClickSound() {
    playOnce(buttonSound);
}

void Game_Controller::ActiveLoading(std::string LevelName) {
    startSequence(activeLoading(world(), LoadingBar, LoadingText, std::move(LevelName)));
}

void Game_Controller::homeEvent(std::string) {
    frontend::MainMenu_Script::checkmenu = true;
}

void Game_Controller::increasetext() {
    if (auto* menu = frontend::MainMenu_Script::instance.get()) menu->dailyRewardAddCoins(100);
    show(dialogawardPanel, true);
}

void Game_Controller::restartEvent(std::string) {}
void Game_Controller::rewardedVideoButton() {}
void Game_Controller::showvideo() {}

// ---- dressing the hero ----

void Game_Controller::checkPlayerTexture() {
    dressOutfit(world(), frontend::SelectionController::checkPlayerSkinCost, PlayerMesh,
                PlayerMaterial, CapeMesh, CapeMaterial, MufralMesh, MufralMaterial);
}

void Game_Controller::checkPlayerGlasses() {
    // The same number picks the item and the key that proves ownership. wearItem() counts the item
    // as owned when the value under that key equals the number.
    const int g = frontend::SelectionController::checkPlayerGlassesCost;
    wearItem(world(), "Glasses", prefs::playersGlassesKey(g), g, glassesList);
}

void Game_Controller::checkPlayerHats() {
    const int h = frontend::SelectionController::checkPlayerHatCost;
    wearItem(world(), "Hat", prefs::playersHatsKey(h), h, hatList);
}

// ---- helpers ----

std::string Game_Controller::levelName() const {
    // Built from CurrLevelIndex, the stored level index, and not from the mission being played: an
    // index of 3 gives "Free_Mode3" whichever mission runs.
    return "Free_Mode" + std::to_string(Global_Script::CurrLevelIndex);
}

// Each analytics call in this class asks here first, so events that happen offline are dropped and
// not queued by the controller.
bool Game_Controller::analyticsReachable() {
    return world().device().reachability() != engine::Reachability::NotReachable;
}

// Empty references are skipped, so a scene may leave out panels or buttons it does not use.
void Game_Controller::show(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

void Game_Controller::playOnce(const std::string& clip) {
    if (auto* source = getComponent<engine::audio::AudioSource>()) source->playOneShot(clip);
}

}  // namespace game::flow
