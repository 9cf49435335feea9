/*
 * Runs one career level from the phone call to the success or failure panel. The level number is
 * read from the prefs on creation; answering the call arms that level's objects, and frame
 * updates, enemy counts and delayed operations carry it towards successFuntion or failFunction.
 * Scene objects are held as references that may be empty, and show skips the empty ones. Progress
 * passes between scenes through the prefs, while several live flags are statics of other classes,
 * so they are reset here when a level starts. Pausing and failing stop the time scale, and the
 * panel buttons start it again.
 */
#include "game/flow/career_game_play_manager.h"
#include "game/flow/hero_dressing.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/active_loading.h"
#include "game/flow/mission_bars.h"
#include "game/flow/phone_call.h"
#include "game/flow/statement.h"
#include "game/frontend/selection_controller.h"
#include "game/player/fly_behaviour.h"
#include "game/services/lumo_custom_analytics.h"
#include "game/services/reward_type.h"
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
using services::TessaryAdsManager;
namespace prefs = state::prefs;

namespace {
constexpr int kLastLevel = 7;

TessaryAdsManager* ads() {
    return TessaryAdsManager::Instance.get();
}

// What a screen shows of the adverts: both banners hidden first, then these.
enum class PlayAdsShown { SmallBanner, LargeBanner, InterstitialAndLargeBanner };

// The interstitial case also reaches the final else, which is how it gets its large banner.
void showPlayAds(PlayAdsShown shown) {
    TessaryAdsManager* a = ads();
    if (!a) return;
    a->HideSmallPexoBanner();
    a->HideLargePexoBanner();
    if (shown == PlayAdsShown::InterstitialAndLargeBanner) a->ShowInterstitial();
    if (shown == PlayAdsShown::SmallBanner)
        a->ShowSmallPexoBanner();
    else
        a->ShowLargePexoBanner();
}

kits::markers::ScreenMarkers& markers(engine::World& world) {
    return world.ensureSystem<kits::markers::ScreenMarkers>();
}

bool heroInVehicle() {
    return kits::vehicle::CarSeat::inCar || kits::vehicle::BikeSeat::onBike;
}
}  // namespace

// ---- lifecycle ----

void CareerGamePlayManager::onCreate() {
    instance = this;
    enemycount = 0;
    // A level starts with no head statement shown: one left over from another level of the
    // run would keep level 0's phone call from ringing.
    state::Global_Script::CurrStatement = 0;
    if (auto* t = coinText.get()) t->setText(std::to_string(world().prefs().getInt(prefs::kCoins)));
    // Read once and kept for the whole scene. sceneNextButton later changes the stored value, but
    // levelindex goes on naming the level being played.
    levelindex = world().prefs().getInt(prefs::kCareerLevel);
    if (auto* cam = playerCamera.get())
        camScript = cam->getComponentInChildren<kits::behaviour::OrbitCamera>(true);

    // Operations called by name after a delay.
    defineOperation("successFuntion", [this] { successFuntion(); });
    // These names must match the strings given to invoke letter for letter, odd spellings
    // included.
    defineOperation("disbaleAllTargets", [this] { disbaleAllTargets(); });
    defineOperation("checkCall", [this] { checkCall(); });
}

void CareerGamePlayManager::onStart() {
    world().device().setNeverSleep(true);
    showPlayAds(PlayAdsShown::SmallBanner);
    if (analyticsReachable())
        services::LumoCustomAnalytics::logLevelStarted(std::to_string(levelindex));
    checkCar = true;
    checkPlayerTexture();
    checkPlayerGlasses();
    checkPlayerHats();
    // The stored level may lie outside the list the scene provides, so it is checked before
    // indexing.
    if (levelindex >= 0 && levelindex < static_cast<int>(missionCollectors.size()))
        show(missionCollectors[static_cast<std::size_t>(levelindex)], true);
    // The count is static and would otherwise carry over from an earlier level.
    world::ExtinguishableParticleSystem::RemainingFire = 0;
}

void CareerGamePlayManager::onDestroy() {
    // If another manager has already taken over as instance, its claim is left alone.
    if (instance.get() == this) instance.reset();
}

void CareerGamePlayManager::onFrame() {
    // The mission vehicle, entered once per scene. It is a car: sitting on a bike is not
    // entering it, and must not hold up the fire bar below.
    if (kits::vehicle::CarSeat::inCar && checkCar && levelindex == 2) {
        GameObject* vehicle = currentVehicle.get();
        // Only a vehicle carrying the completed component counts as entered for the mission; until
        // then checkCar stays set and the test is repeated on later frames.
        if (!vehicle || !vehicle->getComponent<world::completed>()) return;
        state::Global_Script::CurrStatement = 0;
        if (auto* s = Statement::instance.get()) s->newMissionStatement();
        if (Missions.size() > 1) show(Missions[1], true);
        markers(world()).hideCurrent();
        show(getOutButton, false);
        // Clears the flag set in onStart, so the mission entry happens once.
        checkCar = false;
        ClearUI(true);
        world().log().info("enter in mission");
    }
    // The fire bar.
    showFireBar(FireObject, _FireHealth);
}

void CareerGamePlayManager::onAfterMovement() {
    auto* bar = staminaBar.get();
    if (!bar) return;
    const float dt = world().time().deltaTime;
    GameObject* hero = player.get();
    auto* flight = hero ? hero->getComponent<player::FlyBehaviour>() : nullptr;
    // When stepStamina returns true the sprint is over: the camera's field of view is reset, the
    // sprint flag drops and a flight in progress is ended.
    if (stepStamina(*bar, checkSprint, dt, flight)) {
        if (auto* cam = camScript.get()) cam->resetFOV();
        checkSprint = false;
        if (player::FlyBehaviour::fly) checkFlying();
    }
}

// ---- arming and the interface ----

void CareerGamePlayManager::leveling() {
    invoke("disbaleAllTargets", 0);
    auto level = [this](int i) -> Ref<GameObject> {
        // An index past the end gives an empty reference, which show ignores, so a scene may list
        // fewer levels.
        return i < static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(i)]
                                                   : Ref<GameObject>();
    };
    show(level(levelindex), true);
    // Levels without a case, such as 1 and 3, need only their level object shown above.
    switch (levelindex) {
        case 0:
            show(enemyTargetBar, true);
            // The robbers hit back: the hero's health shows as in the other fights.
            show(healthBarObject, true);
            // The total must be set before the counter is written, so that the label starts as
            // "0/3".
            totalEnemy = 3;
            updateEnemyCounter();
            break;
        case 2:
            show(missionVehicle, true);
            break;
        case 4:
        case 7:
            show(fireButton, true);
            show(healthBarObject, true);
            show(waterParticles, true);
            break;
        case 5:
            show(healthBarObject, true);
            break;
        default:
            break;
    }
}

// The flag reads the opposite way to show: true clears the interface away and false brings it
// back.
void CareerGamePlayManager::ClearUI(bool check) {
    if (check) {
        show(completeUI, false);
        return;
    }
    // The walking controls come back only on foot; while he drives the HUD switch keeps the
    // driving ones alone on screen, and gives the walking ones back when he gets out.
    show(completeUI, !heroInVehicle());
    if (!heroInVehicle())
        if (auto* p = player.get())
            if (auto* manager = p->getComponent<BehaviourManager>()) manager->setEnabled(true);
}

void CareerGamePlayManager::checkCanvas(bool check) {
    show(gameCanvas, check);
}

// Despite the name, the flag is the state the colliders are given: true switches them on and false
// off.
void CareerGamePlayManager::diableStatements(bool check) {
    for (const auto& c : statementColliders)
        show(c, check);
}

void CareerGamePlayManager::disbaleAllTargets() {
    world().log().info("disablesss");
    // Hides only the markers; the collectors themselves stay active.
    for (const auto& c : missionCollectors)
        if (GameObject* o = c.get()) kits::markers::ScreenMarkers::hideMarkerOf(*o);
}

// The message is a toggle, so it is sent only while the fly flag is set.
void CareerGamePlayManager::checkFlying() {
    // The flight behaviour's toggle ends the flight; a hero without one ignores the message.
    if (player::FlyBehaviour::fly)
        if (GameObject* p = player.get()) p->sendMessage("checkFly");
}

void CareerGamePlayManager::Hosingtrue() {
    world::Hose::Hosing = true;
    Inputgiven = true;
}

void CareerGamePlayManager::Hosingfalse() {
    world::Hose::Hosing = false;
    // The contact flag is cleared together with the hose, so no hit outlasts the water.
    world::Hose::iscolliding = false;
    Inputgiven = false;
    world().log().info("fires");
}

// Sprinting is recorded twice: checkSprint feeds the stamina step here, and the two statics belong
// to the behaviour manager. CheckSprintNo clears the same three, so keep the pair in step.
void CareerGamePlayManager::CheckSprintYes() {
    checkSprint = true;
    BehaviourManager::sprint = true;
    BehaviourManager::canSprint = true;
}

void CareerGamePlayManager::CheckSprintNo() {
    checkSprint = false;
    BehaviourManager::sprint = false;
    BehaviourManager::canSprint = false;
}

// ---- goals ----

void CareerGamePlayManager::updateEnemyCounter() {
    if (auto* t = enemyCounter.get())
        t->setText(std::to_string(enemycount) + "/" + std::to_string(totalEnemy));
}

void CareerGamePlayManager::countEnemies() {
    ++enemycount;
    updateEnemyCounter();
    // Equality makes this happen at the moment the total is reached: with a total of 3, the third
    // enemy triggers it, and a count beyond that would not repeat it.
    if (enemycount == totalEnemy) {
        if (Missions.size() > 3) show(Missions[3], true);
        state::Global_Script::CurrStatement = 8;
        if (auto* s = Statement::instance.get()) s->newMissionStatement();
    }
}

// Separate from the counting: it only looks at the current count and, if the goal is met,
// schedules the success with a delay of 3.
void CareerGamePlayManager::EnemyCheck() {
    if (enemycount == totalEnemy) successAfter(3);
}

void CareerGamePlayManager::successAfter(float time) {
    invoke("successFuntion", time);
}

// The next level unlocks only when the one played is the newest unlocked. With career 3 and unlock
// 3, unlock becomes 4; replaying 2 with unlock 3 changes nothing, and level 7 has nothing after
// it.
void CareerGamePlayManager::successFuntion() {
    auto& store = world().prefs();
    const int career = store.getInt(prefs::kCareerLevel);
    if (career == store.getInt(prefs::kUnlockLevel) && career <= kLastLevel - 1)
        store.setInt(prefs::kUnlockLevel, career + 1);
    const int r = world().random().range(1, 9);
    // The reward is a random multiple of 100, so r = 4 adds 400. The label then shows the balance
    // that addToBalance returns.
    const int coins = state::addToBalance(world(), prefs::kCoins, 100 * r);
    if (auto* t = coinText.get()) t->setText(std::to_string(coins));
    markers(world()).hideCurrent();
    show(gameCanvas, false);
    ClearUI(true);
    show(waterParticles, false);
    playOnce(lvlComplete);
    show(successPanel, true);
    show(pauseBtn, false);
    if (levelindex == 4) show(FireParticleObject, false);
    if (levelindex == 0) show(enemyTargetBar, false);
    showPlayAds(PlayAdsShown::InterstitialAndLargeBanner);
    if (analyticsReachable())
        services::LumoCustomAnalytics::logLevelCompleted(std::to_string(levelindex));
}

void CareerGamePlayManager::failFunction() {
    showPlayAds(PlayAdsShown::LargeBanner);
    if (analyticsReachable())
        services::LumoCustomAnalytics::logLevelFailed(std::to_string(levelindex));
    // Time stays stopped behind the panel until a button such as restart or home sets the scale
    // back to 1.
    world().setTimeScale(0);
    show(gameCanvas, false);
    ClearUI(true);
    playOnce(lvlFail);
    show(failPanel, true);
}

// ---- panel buttons ----

void CareerGamePlayManager::pauseButton() {
    showPlayAds(PlayAdsShown::InterstitialAndLargeBanner);
    if (analyticsReachable())
        services::LumoCustomAnalytics::logLevelPaused(std::to_string(levelindex));
    // Undone by resumeButton, which also swaps the panel and the game canvas back.
    world().setTimeScale(0);
    show(pausePanel, true);
    show(gameCanvas, false);
}

void CareerGamePlayManager::resumeButton() {
    ClickSound();
    if (auto* a = ads()) {
        a->HideLargePexoBanner();
        a->ShowSmallPexoBanner();
    }
    world().setTimeScale(1);
    show(pausePanel, false);
    show(gameCanvas, true);
}

void CareerGamePlayManager::restartButton() {
    ClickSound();
    // Lifts the stop left by a pause or a failure before the scene is loaded again.
    world().setTimeScale(1);
    world().scenes().reloadCurrentScene();
}

void CareerGamePlayManager::homeButton() {
    ClickSound();
    world().setTimeScale(1);
    show(loadingPanel, true);
    // The loading sequence counts frames and shows its progress on the panel activated just above.
    ActiveLoading("MainMenu");
    showPlayAds(PlayAdsShown::LargeBanner);
}

void CareerGamePlayManager::sceneNextButton() {
    world().setTimeScale(1);
    auto& store = world().prefs();
    const int career = store.getInt(prefs::kCareerLevel);
    // Moves the stored level on, stopping at the last: 3 becomes 4, while 7 stays 7. The code
    // below still uses levelindex, so the level hidden and logged is the one just finished.
    if (career <= kLastLevel - 1) store.setInt(prefs::kCareerLevel, career + 1);
    show(successPanel, false);
    if (levelindex >= 0 && levelindex < static_cast<int>(levels.size()))
        show(levels[static_cast<std::size_t>(levelindex)], false);
    show(playerJoystick, true);
    show(pauseBtn, true);
    show(loadingPanel, true);
    ActiveLoading("LevelSelection");
    showPlayAds(PlayAdsShown::SmallBanner);
    if (analyticsReachable())
        services::LumoCustomAnalytics::logLevelNext(std::to_string(levelindex));
}

// Arms the level first, then closes the call panel, and looks for an active call again after a
// delay of 2.
void CareerGamePlayManager::attendCall() {
    leveling();
    show(phoneCallPanel, false);
    invoke("checkCall", 2);
}

void CareerGamePlayManager::checkCall() {
    // With no call scene active there is nothing to answer and the operation does nothing.
    if (PhoneCallCutScene* call = PhoneCallCutScene::active()) call->attendCall();
}

void CareerGamePlayManager::RewardVideo() {
    ClickSound();
    if (auto* a = ads()) a->ShowPexoRewarded(services::RewardType::STORE_COINS);
}

// Loads the scene by number and directly, without the loading bar that ActiveLoading runs.
void CareerGamePlayManager::ActiveLevelPanel() {
    world().scenes().loadScene(2);
}

void CareerGamePlayManager::checkLevels() {
    // Values 1 and 3 of levelsCheck clear the interface; other values bring it back, subject to
    // the driving check in ClearUI.
    ClearUI(levelsCheck == 1 || levelsCheck == 3);
    if (!Missions.empty()) show(Missions[0], false);
    for (std::size_t i = 0; i < missionCollectors.size(); ++i) {
        GameObject* start = missionCollectors[i].get();
        if (!start) continue;
        // The position in missionCollectors is also the level number in the prefs key, so
        // reordering the list would attach saved completions to the wrong missions.
        const bool done = world().prefs().getInt(prefs::currentLevelKey(static_cast<int>(i))) ==
                          prefs::kMissionCompleted;
        start->setActive(!done);
        if (done)
            kits::markers::ScreenMarkers::hideMarkerOf(*start);
        else
            kits::markers::ScreenMarkers::showMarkerOf(*start);
    }
}

void CareerGamePlayManager::ClickSound() {
    playOnce(Click);
}

void CareerGamePlayManager::ActiveLoading(std::string LevelName) {
    // The sequence is started on this component, and the name is moved in because the coroutine
    // keeps its own copy.
    startSequence(activeLoading(world(), LoadingBar, LoadingText, std::move(LevelName)));
}

// ---- dressing the hero ----

void CareerGamePlayManager::checkPlayerTexture() {
    // The outfit choice is a static of the selection screen, which is how it reaches this scene.
    dressOutfit(world(), frontend::SelectionController::checkPlayerSkinCost, PlayerMesh,
                PlayerMaterial, CapeMesh, CapeMaterial, MufralMesh, MufralMaterial);
}

void CareerGamePlayManager::checkPlayerGlasses() {
    // The same number goes into the prefs key and the wearItem call, so both refer to one pair of
    // glasses.
    const int g = frontend::SelectionController::checkPlayerGlassesCost;
    wearItem(world(), "Glasses", prefs::playersGlassesKey(g), g, glassesList);
}

void CareerGamePlayManager::checkPlayerHats() {
    const int h = frontend::SelectionController::checkPlayerHatCost;
    wearItem(world(), "Hat", prefs::playersHatsKey(h), h, hatList);
}

// ---- helpers ----

bool CareerGamePlayManager::analyticsReachable() {
    // Guards each analytics call in this class; a level event that occurs offline is skipped here,
    // not kept for later.
    return world().device().reachability() != engine::Reachability::NotReachable;
}

void CareerGamePlayManager::show(const Ref<GameObject>& object, bool active) {
    // References left unset or whose object is gone are passed over, so callers need no checks of
    // their own.
    if (GameObject* o = object.get()) o->setActive(active);
}

void CareerGamePlayManager::playOnce(const std::string& clip) {
    // Without an audio source on this object the clip is silently skipped.
    if (auto* source = getComponent<engine::audio::AudioSource>()) source->playOneShot(clip);
}

}  // namespace game::flow
