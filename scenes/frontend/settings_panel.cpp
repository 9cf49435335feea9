#include "scenes/frontend/settings_panel.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/frontend/setting_panel.h"
#include "game/frontend/slider_look.h"
#include "scenes/frontend/front_widgets.h"

namespace scenes::front {

using namespace engine;
using game::frontend::SettingPanel;

namespace {

constexpr Vec2 kSettingsCardSize{940, 600};
constexpr Vec2 kEntry{200, 84};
constexpr float kEntryGap = 220;
constexpr int kEntrySlots = 4;

template <class Fn>
std::function<void()> on(SettingPanel& panel, Fn fn) {
    return [ref = Ref<SettingPanel>(panel), fn] {
        if (SettingPanel* p = ref.get()) fn(*p);
    };
}

GameObject& captioned(engine::ui::Button& button, const std::string& caption, float size) {
    GameObject& o = button.gameObject();
    if (auto* text = o.transform().child(0).gameObject().getComponent<engine::ui::Text>()) {
        text->setText(caption);
        text->setFontSize(size);
    }
    return o;
}

}  // namespace

GameObject& buildSettingsPanel(GameObject& canvas, std::function<void()> onBack) {
    GameObject& layer = ui::panel(canvas, "settingPanel", ui::kFill, {0, 0, 0, 0.72f});
    // Opaque, so the screen under it does not show through the texts.
    GameObject& card = ui::panel(layer, "card", {{0.5f, 0.5f}, {0, 0}, kSettingsCardSize},
                                 {kCard.r, kCard.g, kCard.b, 1});
    auto& settings = layer.addComponent<SettingPanel>();
    ui::label(card, "settingsTitle", "SETTINGS", 44, {{0.5f, 1}, {0, -50}, {600, 64}}, kGold);

    // Sound: two faces in one place over one shadow; the one shown says the state.
    const Place soundAt{{0.5f, 1}, {-210, -160}, {380, 100}};
    ui::panel(card, "soundShadow", {soundAt.anchor, soundAt.offset + Vec2(0, -6), soundAt.size},
              {0, 0, 0, 0.45f})
        .getComponent<engine::ui::Image>()
        ->setRaycastTarget(false);
    settings.soundOFF =
        captioned(ui::button(card, "soundOFF", "", soundAt,
                             on(settings, [](SettingPanel& p) { p.Soundfun(); }), kGreen),
                  "\u266A  SOUND  ON", 34);
    settings.soundON =
        captioned(ui::button(card, "soundON", "", soundAt,
                             on(settings, [](SettingPanel& p) { p.Soundfun(); }), kRed),
                  "SOUND  OFF", 34);
    settings.soundON->setActive(false);

    auto& music = bigButton(card, "musicBtn", "MUSIC  ON", {{0.5f, 1}, {210, -160}, {380, 100}},
                            on(settings, [](SettingPanel& p) { p.Musicfun(); }), kBlue, 34);
    settings.musicText =
        *music.gameObject().transform().child(0).gameObject().getComponent<engine::ui::Text>();

    // Quality: a track a finger drags along, a notch button at each end, the level's name.
    ui::label(card, "qualityLabel", "QUALITY", 30, {{0.5f, 1}, {-300, -250}, {240, 50}});
    settings.qualityText =
        ui::label(card, "qualityText", "", 30, {{0.5f, 1}, {300, -250}, {240, 50}}, kGold);
    GameObject& track =
        ui::panel(card, "MySLider", {{0.5f, 1}, {0, -330}, {520, 70}}, {1, 1, 1, 0.08f});
    auto& slider = track.addComponent<engine::ui::Slider>();
    settings.MySLider = slider;
    engine::ui::Image& fill =
        ui::bar(track, "qualityFill", {{0.5f, 0.5f}, {0, 0}, {520, 18}}, kOrange, 0);
    GameObject& knob =
        ui::panel(track, "qualityKnob", {{0, 0.5f}, {0, 0}, {56, 66}}, {1, 1, 1, 0.95f});
    knob.getComponent<engine::ui::Image>()->setRaycastTarget(false);
    auto& look = track.addComponent<game::frontend::SliderLook>();
    look.slider = slider;
    look.fill = fill;
    look.knob = knob;
    slider.onValueChanged().add("quality", [ref = Ref<SettingPanel>(settings)](float) {
        if (SettingPanel* p = ref.get()) p->QualityFun();
    });
    bigButton(card, "qualityDown", "-", {{0.5f, 1}, {-355, -330}, {96, 96}},
              on(settings, [](SettingPanel& p) { p.QualityStep(-1); }), kGrey, 44);
    bigButton(card, "qualityUp", "+", {{0.5f, 1}, {355, -330}, {96, 96}},
              on(settings, [](SettingPanel& p) { p.QualityStep(1); }), kGrey, 44);

    // Further entries sit in one row above the way back.
    ui::panel(card, "entries", {{0.5f, 0}, {0, 166}, {kEntryGap * kEntrySlots, kEntry.y}});

    auto& back = bigButton(card, "settingsBackBtn", "BACK", {{0.5f, 0}, {0, 62}, {260, 86}}, {},
                           kOrange, 32);
    back.onClick().add("close", [ref = Ref<GameObject>(layer), onBack = std::move(onBack)] {
        if (GameObject* l = ref.get()) l->setActive(false);
        if (onBack) onBack();
    });
    // Keys and a pad reach the panel's buttons where its screen has no navigation of its own
    // (over the gameplay pause); the panel switches this off under a menu that has one.
    addMenuNavigation(layer, {"settingsBackBtn"});
    layer.setActive(false);
    return layer;
}

void addSettingsEntry(GameObject& panel, const std::string& name, const std::string& caption,
                      std::function<void()> onClick) {
    Transform* entries = panel.transform().find("card/entries");
    GameObject* row = entries ? &entries->gameObject() : nullptr;
    if (!row) {
        panel.world().log().warn("Settings entry '{}': the panel has no row of entries", name);
        return;
    }
    // The row is filled from the middle out: one entry centred, two side by side, and so on.
    const int n = static_cast<int>(row->transform().childCount()) / 2;
    if (n >= kEntrySlots) {
        panel.world().log().warn("Settings entry '{}': the row holds {} entries", name,
                                 kEntrySlots);
        return;
    }
    for (int i = 0; i < n; ++i) {
        // Each entry and its shadow move half a gap left to make room.
        for (int part = 0; part < 2; ++part) {
            auto* rect = row->transform()
                             .child(static_cast<std::size_t>(2 * i + part))
                             .gameObject()
                             .getComponent<engine::ui::RectTransform>();
            if (rect) rect->setAnchoredPosition(rect->anchoredPosition() - Vec2(kEntryGap / 2, 0));
        }
    }
    const float x = static_cast<float>(n) * kEntryGap / 2;
    bigButton(*row, name, caption, {{0.5f, 0.5f}, {x, 0}, kEntry}, std::move(onClick), kBlue, 28);
}

}  // namespace scenes::front
