/*
 * Lets the player try on, price and buy outfits, glasses and hats. A view button sets
 * cameraPosition; an item button then goes through changeIndex to the matching changePlayer
 * method, which records the item in a class-wide index that buyButton reads later. Ownership is
 * looked up in the prefs by family prefix and item index. One price text, buy panel and select
 * button serve all three families, so the last call to touch them decides what is seen.
 * selectButton raises selectedCheck, and the next onStart uses it to dress the model from the kept
 * indexes.
 */
#include "game/frontend/selection_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "game/flow/active_loading.h"
#include "game/frontend/front_ads.h"
#include "game/frontend/main_menu_script.h"
#include "game/frontend/purchase.h"
#include "game/services/reward_type.h"
#include "game/services/tessary_ads_manager.h"
#include "game/state/prefs.h"

namespace game::frontend {

using engine::GameObject;
using engine::Ref;
namespace prefs = state::prefs;

namespace {

constexpr int kOutfits = 0, kGlasses = 1, kHats = 2;

std::string_view prefixOf(int family) {
    switch (family) {
        case kGlasses:
            return prefs::kPlayersGlassesPrefix;
        case kHats:
            return prefs::kPlayersHatsPrefix;
        default:
            return prefs::kPlayersPrefix;
    }
}

// The bounds test comes before the cast, so a negative index gives null instead of wrapping to a
// huge one. An empty Ref gives null too, and showAt skips both.
template <class T>
T* at(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)].get()
                                                       : nullptr;
}

void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

void showAt(const std::vector<Ref<GameObject>>& list, int i, bool on) {
    if (GameObject* g = at(list, i)) g->setActive(on);
}

}  // namespace

void SelectionController::onCreate() {
    instance = this;
}

void SelectionController::onDestroy() {
    // A controller that another has already replaced as instance must not clear its successor's
    // reference.
    if (instance.get() == this) instance.reset();
}

void SelectionController::onEnable() {
    skins();
}

void SelectionController::onStart() {
    instance = this;
    world().setTimeScale(1);
    showPrice(playerTexturesCost, checkPlayerSkinCost);
    skinIndex = glassesIndex = hatIndex = 0;
    // With no selection pending, the menu starts over at outfit 0, which also resets the
    // class-wide checkPlayerSkinCost. After Select the index is kept, because the last block of
    // this method still needs it.
    if (!selectedCheck) changePlayerTexture(0);
    auto& store = world().prefs();
    // Seeds each item's key with its price, once: with outfit costs {0, 500}, the keys of items 0
    // and 1 receive 0 and 500. The flag written afterwards stops a later start from overwriting
    // the marks of bought items with prices.
    if (store.getInt(prefs::kCheckLocking) == 0) {
        const std::vector<std::int32_t>* lists[] = {&playerTexturesCost, &playerGlassesCost,
                                                    &playerHatCost};
        for (int family = 0; family < 3; ++family)
            for (std::size_t k = 0; k < lists[family]->size(); ++k)
                store.setInt(prefs::indexedKey(prefixOf(family), static_cast<int>(k)),
                             (*lists[family])[k]);
    }
    store.setInt(prefs::kCheckLocking, 1);
    if (selectedCheck) {
        setPlayerTexture();
        setPlayerGlasses();
        setPlayerHats();
        selectedCheck = false;
    }
}

// ---- views ----

void SelectionController::skins() {
    view(kOutfits);
}

void SelectionController::glasses() {
    view(kGlasses);
}

void SelectionController::hats() {
    view(kHats);
}

// Switching views also ends a try-on: all three families are checked whichever is viewed, so an
// outfit not owned falls back to outfit 0, and glasses or a hat not owned are taken off. The
// checks must follow the show calls above them, which set the same controls and would otherwise
// override them.
void SelectionController::view(int v) {
    playSound(buttonSound);
    cameraPosition = v;
    for (int family = 0; family < static_cast<int>(itemRows.size()); ++family)
        showAt(itemRows, family, family == v);
    show(selectBtn, true);
    show(buyPanel, false);
    show(rewardVideoBtn, false);
    checkPlayerTexture();
    checkPlayerGlasses();
    checkPlayerHats();
}

// ---- items ----

void SelectionController::changeIndex(int currentIndex) {
    playSound(buttonSound);
    if (auto* m = showMesssage.get()) m->gameObject().setActive(false);
    if (cameraPosition == kOutfits) {
        skinIndex = currentIndex;
        world().log().debug("check value");
        changePlayerTexture(skinIndex);
    } else if (cameraPosition == kGlasses) {
        // Glasses and hats are separate objects, so the old one is hidden before the index moves
        // on; outfits are materials on shared meshes and simply replace each other. Hiding before
        // showing also keeps an item visible when its button is pressed twice.
        showAt(glassesList, glassesIndex, false);
        glassesIndex = currentIndex;
        showAt(glassesList, currentIndex, true);
        changePlayerGlasses(currentIndex);
    } else {
        showAt(hatList, hatIndex, false);
        hatIndex = currentIndex;
        showAt(hatList, currentIndex, true);
        changePlayerHats(currentIndex);
    }
}

void SelectionController::changePlayerTexture(int value) {
    playSound(buttonSound);
    if (auto* m = showMesssage.get()) m->gameObject().setActive(false);
    // Recorded before the ownership test, so an outfit merely tried on is already the one
    // buyButton will buy and SelectionItemMarks will highlight.
    checkPlayerSkinCost = value;
    const bool have = owned(kOutfits, value);
    showOwnedControls(have);
    // An outfit on approval is worn as it will look; its price shows until it is bought.
    applyOutfit(value);
    // An owned outfit shows the price at index 0 in place of its own: with costs {0, 500, 800},
    // item 2 shows "800" until it is bought and "0" afterwards.
    showPrice(playerTexturesCost, have ? 0 : value);
}

void SelectionController::changePlayerGlasses(int value) {
    playSound(buttonSound);
    if (auto* m = showMesssage.get()) m->gameObject().setActive(false);
    checkPlayerGlassesCost = value;
    const bool have = owned(kGlasses, value);
    showOwnedControls(have);
    showPrice(playerGlassesCost, have ? 0 : value);
}

void SelectionController::changePlayerHats(int value) {
    playSound(buttonSound);
    if (auto* m = showMesssage.get()) m->gameObject().setActive(false);
    checkPlayerHatCost = value;
    const bool have = owned(kHats, value);
    showOwnedControls(have);
    showPrice(playerHatCost, have ? 0 : value);
}

void SelectionController::checkPlayerTexture() {
    if (!owned(kOutfits, checkPlayerSkinCost)) {
        // Going through changePlayerTexture moves the class-wide index to 0 together with the
        // model, so the two stay in step.
        changePlayerTexture(0);
        return;
    }
    showOwnedControls(true);
    applyOutfit(checkPlayerSkinCost);
    showPrice(playerTexturesCost, 0);
    world().log().debug("T original Mat");
    skinIndex = checkPlayerSkinCost;
}

void SelectionController::checkPlayerGlasses() {
    if (owned(kGlasses, checkPlayerGlassesCost)) {
        showOwnedControls(true);
        showPrice(playerGlassesCost, 0);
        glassesIndex = checkPlayerGlassesCost;
        return;
    }
    showAt(glassesList, glassesIndex, false);
    glassesIndex = 0;
}

void SelectionController::checkPlayerHats() {
    if (owned(kHats, checkPlayerHatCost)) {
        showOwnedControls(true);
        showPrice(playerHatCost, 0);
        hatIndex = checkPlayerHatCost;
        return;
    }
    showAt(hatList, hatIndex, false);
    hatIndex = 0;
}

void SelectionController::setPlayerTexture() {
    applyOutfit(world().prefs().getInt(prefs::playersKey(checkPlayerSkinCost)));
}

void SelectionController::setPlayerGlasses() {
    // The class-wide index may still name a pair that was only tried on, so ownership is tested
    // again here and pair 0 stands in for it.
    showAt(glassesList, owned(kGlasses, checkPlayerGlassesCost) ? checkPlayerGlassesCost : 0, true);
}

void SelectionController::setPlayerHats() {
    showAt(hatList, owned(kHats, checkPlayerHatCost) ? checkPlayerHatCost : 0, true);
}

void SelectionController::defaultTextures() {
    applyOutfit(skinIndex);
}

// ---- buying ----

void SelectionController::buyButton() {
    playSound(buttonSound);
    const int family = cameraPosition;
    // Each family keeps its own current item, and the view decides which index, price list and
    // prefix go together. In the glasses view with item 2 and prices {0, 300, 500}, the price is
    // 500 and the key is the glasses one for 2.
    const int i = family == kGlasses ? checkPlayerGlassesCost
                  : family == kHats  ? checkPlayerHatCost
                                     : checkPlayerSkinCost;
    const std::vector<std::int32_t>& prices = family == kGlasses ? playerGlassesCost
                                              : family == kHats  ? playerHatCost
                                                                 : playerTexturesCost;
    auto& log = world().log();
    if (i < 0 || i >= static_cast<int>(prices.size())) {
        log.warn("Shop: item {} is not for sale; nothing bought", i);
        return;
    }
    const std::int32_t price = prices[static_cast<std::size_t>(i)];
    const std::string key = prefs::indexedKey(prefixOf(family), i);
    auto& store = world().prefs();
    log.debug("cost{}", price);
    log.debug("coins{}", MainMenu_Script::coinsMainMenu);
    // The outcome decides everything below: only Bought gets past the switch, and the other three
    // return before coins or ownership are written here.
    const Purchase p = buyItem(MainMenu_Script::coinsMainMenu, price, store.getInt(key), i);
    switch (p.outcome) {
        case PurchaseOutcome::AlreadyOwned:
            log.info("Shop: \"{}\" is already owned; nothing paid", key);
            closeBuyPanel();
            return;
        case PurchaseOutcome::Refused:
            log.warn("Shop: \"{}\" cannot be bought (price {}, {} coins); nothing paid", key, price,
                     MainMenu_Script::coinsMainMenu);
            return;
        case PurchaseOutcome::NotEnoughCoins:
            showMessage(notEnoughText, false);
            return;
        case PurchaseOutcome::Bought:
            break;
    }
    log.debug("cost{}", price);
    // The running total, the saved coins and the text on screen all take p.coinsAfter, so they
    // agree after a purchase.
    MainMenu_Script::coinsMainMenu = p.coinsAfter;
    store.setInt(prefs::kCoins, p.coinsAfter);
    if (auto* t = coinsText.get()) t->setText(std::to_string(p.coinsAfter));
    showMessage(boughtText, true);
    prefs::markOwned(store, prefixOf(family), i);
    log.info("Shop: bought \"{}\" for {} coins", key, price);
    showPrice(prices, 0);
    if (family == kOutfits) applyOutfit(i);
    closeBuyPanel();
}

void SelectionController::closeBuyPanel() {
    playSound(buttonSound);
    show(buyPanel, false);
    show(rewardVideoBtn, false);
    show(selectBtn, true);
    // Only the colour and visibility change here, so a purchase has to set its message text before
    // closing the panel.
    if (auto* m = showMesssage.get()) {
        m->setColour({0.2f, 0.9f, 0.3f, 1});
        m->gameObject().setActive(true);
    }
}

void SelectionController::rewardedVideoButton() {
    if (auto* a = ads()) a->ShowPexoRewarded(services::RewardType::UNLOCK_SKINS);
}

void SelectionController::selectButton() {
    playSound(buttonSound1);
    show(loadingPanel, true);
    // The flag is class-wide, so it outlives this component and is still there for the next
    // selection start, which clears it.
    selectedCheck = true;
    if (auto* a = ads()) {
        a->HideSmallPexoBanner();
        a->HideLargePexoBanner();
        a->ShowLargePexoBanner();
    }
    startSequence(flow::activeLoading(world(), LoadingBar, LoadingText, "LevelSelection"));
}

void SelectionController::selectionBack() {
    playSound(buttonSound);
    if (auto* follow = cameraFollow.get()) follow->setEnabled(true);
}

// ---- helpers ----

bool SelectionController::owned(int family, int index) const {
    return prefs::isOwned(world().prefs(), prefixOf(family), index);
}

void SelectionController::showOwnedControls(bool have) {
    show(selectBtn, have);
    show(buyPanel, !have);
    show(rewardVideoBtn, !have);
}

void SelectionController::showPrice(const std::vector<std::int32_t>& prices, int index) {
    auto* t = playerTexturesPrizeText.get();
    if (!t) return;
    // An index outside the list empties the text, so the price of an earlier item does not linger.
    t->setText(index >= 0 && index < static_cast<int>(prices.size())
                   ? std::to_string(prices[static_cast<std::size_t>(index)])
                   : std::string());
}

void SelectionController::applyOutfit(int index) {
    // Each mesh is checked against its own list: with five player materials and three cape
    // materials, index 4 changes the body and leaves the cape as it was.
    auto dress = [index](const Ref<engine::render::MeshRenderer>& mesh,
                         const std::vector<std::shared_ptr<engine::render::Material>>& list) {
        if (auto* r = mesh.get(); r && index >= 0 && index < static_cast<int>(list.size()))
            r->setMaterial(list[static_cast<std::size_t>(index)]);
    };
    dress(PlayerMesh, PlayerMaterial);
    dress(CapeMesh, CapeMaterial);
    dress(MufralMesh, MufralMaterial);
}

void SelectionController::showMessage(const std::string& text, bool good) {
    auto* m = showMesssage.get();
    if (!m) return;
    m->setText(text);
    m->setColour(good ? engine::ui::Colour{0.2f, 0.9f, 0.3f, 1}
                      : engine::ui::Colour{0.95f, 0.2f, 0.2f, 1});
    m->gameObject().setActive(true);
}

void SelectionController::playSound(const std::string& clip) {
    if (auto* source = getComponent<engine::audio::AudioSource>()) source->playOneShot(clip);
}

}  // namespace game::frontend
