#pragma once
// SettingPanel: the settings panel of the menus and the pause panel. The sound toggle silences
// every sound of the game (the engine's audio master) and records the choice under "Sound":
// 1 on, 2 off. Its two objects are the two faces of one toggle: `soundOFF` is up while the
// sound plays (pressing it turns the sound off), `soundON` while it is silenced (pressing it
// turns it back on). The quality slider sets the engine's quality level; the music toggle
// flips `ismusic`.
//
// Every scene starts as "Sound" says (restoreSound): a stored 2 silences the game, so a player
// who turned the sound off does not hear it again after a restart. The toggle writes the key
// as it goes, so the store and the run always agree.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class World;
}
namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

namespace game::frontend {

class SettingPanel : public engine::Component {
  public:
    engine::Ref<engine::ui::Slider> MySLider;
    engine::Ref<engine::GameObject> soundON;
    engine::Ref<engine::GameObject> soundOFF;
    // Optional read-outs: the quality level's name and the music toggle's state.
    engine::Ref<engine::ui::Text> qualityText;
    engine::Ref<engine::ui::Text> musicText;

    // True while this panel has silenced the audio.
    inline static bool issound = false;
    // Flipped by the music toggle.
    inline static bool ismusic = false;

    // Each opening shows the run's state: another panel may have changed it meanwhile.
    void onEnable() override;

    void Soundfun();
    void Musicfun();
    void QualityFun();
    // One notch of the slider down or up, for the buttons beside it (keys, pad, a thumb).
    void QualityStep(int notches);

    // At each scene's start: "Sound" 2 silences the audio, 1 lets it play; absent or 0 changes
    // nothing, and any other value is reported and changes nothing.
    static void restoreSound(engine::World& world);
    // For tests: clears the class-wide state.
    static void resetForTests();

  private:
    void showSound(bool on);
    void showQuality();
    void showMusic();
};

}  // namespace game::frontend
