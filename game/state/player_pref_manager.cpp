/*
 * Gives access to the currency balances through one registered component per process, checked
 * against the world that asks. onCreate registers the component or removes its object as a
 * duplicate, Instance finds or makes one on demand, and onDestroy withdraws the registration.
 * Amounts go straight to the preference store and are read from it each time, so nothing here can
 * go stale.
 */
#include "game/state/player_pref_manager.h"

#include "engine/core/world.h"
#include "game/state/balance.h"
#include "game/state/prefs.h"

namespace game::state {

namespace {
// A registration left by another World (tests run several) does not count here.
PlayerPrefManager* registeredIn(engine::World& world) {
    PlayerPrefManager* p = PlayerPrefManager::_instance.get();
    return p && &p->world() == &world ? p : nullptr;
}
}  // namespace

PlayerPrefManager& PlayerPrefManager::Instance(engine::World& world) {
    if (PlayerPrefManager* p = registeredIn(world)) return *p;
    if (auto* found = world.findComponent<PlayerPrefManager>(true)) {
        _instance = found;
        return *found;
    }
    // Nothing in the scene: make one. Its created hook registers it.
    world.log().info("PlayerPrefManager not found in the scene; creating one");
    auto& made = world.createObject("PlayerPrefManager").addComponent<PlayerPrefManager>();
    _instance = &made;
    return made;
}

void PlayerPrefManager::onCreate() {
    if (PlayerPrefManager* other = registeredIn(world()); other && other != this) {
        // This takes the component's own object away, so nothing of the component may be touched
        // afterwards.
        world().destroyImmediate(gameObject());
        return;
    }
    _instance = this;
}

void PlayerPrefManager::onStart() {
    world().log().info("initialized PlayerPrefManager");
}

void PlayerPrefManager::onDestroy() {
    // A removed duplicate can pass through here too; without the test it would unregister the live
    // instance.
    if (_instance.get() == this) _instance.reset();
}

// The amount is added, not stored as the new total: with 200 held, passing 50 leaves 250 and
// passing -50 leaves 150.
void PlayerPrefManager::SetGameCoins(std::int32_t coins) {
    addToBalance(world(), prefs::kCoins, coins);
}

void PlayerPrefManager::SetGameDiamonds(std::int32_t diamond) {
    addToBalance(world(), prefs::kDiamonds, diamond);
}

void PlayerPrefManager::SetGameGems(std::int32_t Gems) {
    addToBalance(world(), prefs::kGems, Gems);
}

void PlayerPrefManager::SetGameReward(std::int32_t coins, std::int32_t diamond, std::int32_t Gems) {
    SetGameCoins(coins);
    SetGameDiamonds(diamond);
    SetGameGems(Gems);
}

std::int32_t PlayerPrefManager::GetGameCoins() const {
    return world().prefs().getInt(prefs::kCoins, prefs::kAbsent);
}

std::int32_t PlayerPrefManager::GetGameDiamonds() const {
    return world().prefs().getInt(prefs::kDiamonds, prefs::kAbsent);
}

std::int32_t PlayerPrefManager::GetGameGems() const {
    return world().prefs().getInt(prefs::kGems, prefs::kAbsent);
}

}  // namespace game::state
