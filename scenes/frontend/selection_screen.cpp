#include "scenes/frontend/selection_screen.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/frontend/selection_controller.h"
#include "game/frontend/selection_item_marks.h"
#include "game/state/prefs.h"
#include "scenes/data_files.h"
#include "scenes/frontend/front_widgets.h"

namespace scenes::front {

using namespace engine;
using game::frontend::SelectionController;

namespace {

struct Family {
    const char* key;  // list in the data file and caption key
    int count;
};
constexpr Family kFamilies[] = {{"outfits", game::state::prefs::kOutfitCount},
                                {"glasses", game::state::prefs::kGlassesCount},
                                {"hats", game::state::prefs::kHatCount}};

template <class Fn>
std::function<void()> on(SelectionController& c, Fn fn) {
    return [ref = Ref<SelectionController>(c), fn] {
        if (SelectionController* s = ref.get()) fn(*s);
    };
}

}  // namespace

void buildSelectionScreen(World& world, const SelectionScreen& screen) {
    Log& log = world.log();
    const Texts texts("selection.json", log);
    const auto& data = texts.data();
    GameObject& panel = *screen.panel;

    // On the panel itself: each time it is shown the screen opens on the outfits.
    panel.addComponent<audio::AudioSource>();
    auto& c = panel.addComponent<SelectionController>();
    c.notEnoughText = texts("not_enough");
    c.boughtText = texts("bought");

    GameObject& card = ui::panel(panel, "card", {{0.5f, 0.45f}, {0, 0}, {1000, 470}}, kCard);
    ui::label(card, "title", texts("title"), 40, {{0.5f, 1}, {0, -40}, {900, 50}}, kGold);

    // The family tabs.
    const float tabX[] = {-260, 0, 260};
    const std::function<void(SelectionController&)> views[] = {
        [](SelectionController& s) { s.skins(); }, [](SelectionController& s) { s.glasses(); },
        [](SelectionController& s) { s.hats(); }};
    for (int f = 0; f < 3; ++f)
        bigButton(card, std::string(kFamilies[f].key) + "Btn", texts(kFamilies[f].key),
                  {{0.5f, 1}, {tabX[f], -115}, {240, 70}}, on(c, views[f]), kBlue, 28);

    auto& marks = panel.addComponent<game::frontend::SelectionItemMarks>();
    marks.selection = c;
    marks.ownedText = texts("owned");
    // One row of item buttons per family, shown with its tab.
    for (int f = 0; f < 3; ++f) {
        const Family& fam = kFamilies[f];
        GameObject& row = ui::panel(card, std::string(fam.key) + "Items",
                                    {{0.5f, 0.5f}, {0, 5}, {940, 90}}, Colour::clear(), f == 0);
        c.itemRows.emplace_back(row);
        auto& prices = f == 0   ? c.playerTexturesCost
                       : f == 1 ? c.playerGlassesCost
                                : c.playerHatCost;
        const float step = 132;
        const float first = -step * static_cast<float>(fam.count - 1) / 2;
        for (int i = 0; i < fam.count; ++i) {
            const std::string at = "/" + std::string(fam.key) + "/" + std::to_string(i);
            const std::string name =
                dataValue(data, at + "/name", std::to_string(i + 1), log, texts.file());
            prices.push_back(dataValue(data, at + "/price", std::int32_t{0}, log, texts.file()));
            auto& button =
                bigButton(row, std::string(fam.key) + std::to_string(i), name,
                          {{0.5f, 0.5f}, {first + step * static_cast<float>(i), 0}, {124, 84}},
                          on(c, [i](SelectionController& s) { s.changeIndex(i); }), kGrey, 26);
            // The name above, and under it "OWNED" or the price.
            GameObject& o = button.gameObject();
            if (auto* rt =
                    o.transform().child(0).gameObject().getComponent<engine::ui::RectTransform>())
                rt->setAnchoredPosition({0, 14});
            auto& note = ui::label(o, "note", "", 26, {{0.5f, 0}, {0, 17}, {120, 30}}, kGold);
            marks.families[f].push_back({o.getComponent<engine::ui::Image>(), note});
        }
    }

    ui::label(card, "priceLabel", texts("price"), 26, {{0.5f, 0.5f}, {-90, -70}, {160, 40}});
    c.playerTexturesPrizeText = ui::label(card, "playerTexturesPrizeText", "0", 30,
                                          {{0.5f, 0.5f}, {60, -70}, {160, 40}}, kGold);
    auto& message =
        ui::label(card, "showMesssage", "", 28, {{0.5f, 0.5f}, {0, -112}, {900, 40}}, kRed);
    message.gameObject().setActive(false);
    c.showMesssage = message;

    // The bottom row: back, buy and the video for what is not owned, select for what is.
    auto& back =
        bigButton(card, "selectionBackBtn", texts("back"), {{0.5f, 0}, {-380, 60}, {200, 84}},
                  on(c, [](SelectionController& s) { s.selectionBack(); }), kGrey, 30);
    GameObject* menuPanel = screen.mainMenu;
    back.onClick().add("to the menu",
                       [panelRef = Ref<GameObject>(panel), menuRef = Ref<GameObject>(menuPanel)] {
                           if (GameObject* p = panelRef.get()) p->setActive(false);
                           if (GameObject* m = menuRef.get()) m->setActive(true);
                       });
    GameObject& buy = ui::panel(card, "buyPanel", {{0.5f, 0}, {-130, 60}, {200, 84}});
    bigButton(buy, "buyBtn", texts("buy"), ui::kFill,
              on(c, [](SelectionController& s) { s.buyButton(); }), kGreen, 32);
    c.buyPanel = buy;
    // Each in a holder, so hiding one hides its shadow too.
    GameObject& video = ui::panel(card, "rewardVideoBtn", {{0.5f, 0}, {130, 60}, {280, 84}});
    bigButton(video, "rewardVideo", texts("video"), ui::kFill,
              on(c, [](SelectionController& s) { s.rewardedVideoButton(); }), kOrange, 26);
    c.rewardVideoBtn = video;
    GameObject& select = ui::panel(card, "selectPanel", {{0.5f, 0}, {380, 60}, {200, 84}});
    bigButton(select, "selectBtn", texts("select"), ui::kFill,
              on(c, [](SelectionController& s) { s.selectButton(); }), kOrange, 32);
    c.selectBtn = select;

    c.coinsText = screen.coins;
    c.loadingPanel = screen.loadingPanel;
    c.LoadingBar = screen.loadingBar;
    c.LoadingText = screen.loadingText;
}

}  // namespace scenes::front
