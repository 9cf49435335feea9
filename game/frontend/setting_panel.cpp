/*
 * Runs the sound, music and quality controls of a settings panel. The engine's audio and quality
 * systems hold the real state, and onEnable redraws the widgets from them. issound and ismusic are
 * class-wide, so all panels share them. restoreSound has to run before the toggle is first
 * pressed, because Soundfun goes by issound and does not ask the audio system.
 */
#include "game/frontend/setting_panel.h"

#include <cmath>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/quality.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/frontend/menu_navigation.h"
#include "game/state/prefs.h"

namespace game::frontend {

using namespace engine;
namespace prefs = game::state::prefs;

namespace {

void face(GameObject* object, bool shown) {
    if (!object) return;
    if (auto* button = object->getComponent<ui::Button>()) button->setInteractable(shown);
    object->setActive(shown);
}

}  // namespace

void SettingPanel::restoreSound(World& world) {
    const std::int32_t stored = world.prefs().getInt(prefs::kSound);
    auto& audio = world.ensureSystem<audio::AudioSystem>();
    if (stored == prefs::kSoundOff) {
        // Logged only when the audio is not muted yet, so later scenes do not repeat the line
        // while it stays silent.
        if (!audio.muted()) world.log().info("Sound is off, as it was left");
        audio.setMuted(true);
        issound = true;
    } else if (stored == prefs::kSoundOn) {
        audio.setMuted(false);
        issound = false;
    } else if (stored != prefs::kAbsent) {
        world.log().warn(
            "Sound preference {} is neither on (1) nor off (2); the sound stays as it is", stored);
    }
}

void SettingPanel::resetForTests() {
    issound = false;
    ismusic = false;
}

void SettingPanel::onEnable() {
    // One navigation at a time: the screen's own, when it has one, else the panel's.
    if (auto* own = gameObject().getComponent<MenuNavigation>()) {
        bool screenHasOne = false;
        // Climbs the parents until an enabled MenuNavigation turns up; a disabled one does not
        // count, and the climb goes on past it. The panel's own is switched back on when none is
        // found.
        for (const Transform* t = transform().parent(); t && !screenHasOne; t = t->parent())
            if (const auto* nav = t->gameObject().getComponent<MenuNavigation>())
                screenHasOne = nav->enabled();
        own->setEnabled(!screenHasOne);
    }
    // The toggle shows what the run is doing: the store only records it, and a value it
    // cannot read has already been reported by restoreSound.
    showSound(!world().ensureSystem<audio::AudioSystem>().muted());
    if (ui::Slider* s = MySLider.get()) {
        const int levels = static_cast<int>(qualityLevels().size());
        s->setWholeNumbers(true);
        s->setMinValue(0);
        // Levels count from 0, so six of them give a slider from 0 to 5.
        s->setMaxValue(static_cast<float>(levels - 1));
        // Set without notifying, so that merely opening the panel does not run QualityFun and set
        // the level again.
        s->setValueWithoutNotify(static_cast<float>(world().ensureSystem<Quality>().level()));
    }
    showQuality();
    showMusic();
}

void SettingPanel::showSound(bool on) {
    face(soundOFF.get(), on);
    face(soundON.get(), !on);
}

void SettingPanel::Soundfun() {
    auto& audio = world().ensureSystem<audio::AudioSystem>();
    if (issound) {
        audio.setMuted(false);
        issound = false;
        world().prefs().setInt(prefs::kSound, prefs::kSoundOn);
        showSound(true);
    } else {
        issound = true;
        showSound(false);
        audio.setMuted(true);
        world().prefs().setInt(prefs::kSound, prefs::kSoundOff);
    }
}

void SettingPanel::Musicfun() {
    ismusic = !ismusic;
    showMusic();
}

void SettingPanel::QualityFun() {
    const ui::Slider* s = MySLider.get();
    if (!s) return;
    const float value = s->value();
    // A value no integer holds is reported rather than cast.
    if (!std::isfinite(value) || std::abs(value) > 1e9f) {
        world().log().warn("Quality slider value {} is not a level", value);
        return;
    }
    // Drops any fraction towards zero: 2.9 gives level 2.
    const int level = static_cast<int>(std::trunc(value));
    world().log().info("{}", level);
    world().ensureSystem<Quality>().setLevel(level);
    // The label reads the level back from Quality, so it has to be refreshed after setLevel.
    showQuality();
}

void SettingPanel::QualityStep(int notches) {
    ui::Slider* s = MySLider.get();
    if (!s) return;
    // The slider keeps its value in range and calls QualityFun when it really changes.
    s->setValue(s->value() + static_cast<float>(notches));
}

void SettingPanel::showQuality() {
    ui::Text* t = qualityText.get();
    if (!t) return;
    t->setText(std::string(world().ensureSystem<Quality>().current().name));
}

void SettingPanel::showMusic() {
    if (ui::Text* t = musicText.get()) t->setText(ismusic ? "MUSIC  OFF" : "MUSIC  ON");
}

}  // namespace game::frontend
