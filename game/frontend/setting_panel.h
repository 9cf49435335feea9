#pragma once
// SettingPanel: the settings panel of the menus and the pause panel. The sound toggle silences
// every sound of the game (the engine's audio master) and records the choice under "Sound":
// 1 on, 2 off. Its two objects are the two faces of one toggle: `soundOFF` is up while the
// sound plays (pressing it turns the sound off), `soundON` while it is silenced (pressing it
// turns it back on). The quality slider sets the engine's quality level; the music toggle
// flips `ismusic`.
//
// A stored "Sound" of 2 silences the game from the first scene of a run on (restoreSound), so
// a player who turned the sound off does not hear it again after a restart.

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

    void onStart() override;

    void Soundfun();
    void Musicfun();
    void QualityFun();
    // One notch of the slider down or up, for the buttons beside it (keys, pad, a thumb).
    void QualityStep(int notches);

    // Once a run: a stored "Sound" of 2 silences the audio. Any value but 0, 1 and 2 is
    // reported and leaves the sound on. Later calls do nothing.
    static void restoreSound(engine::World& world);
    // For tests: lets restoreSound run again and clears the class-wide state.
    static void resetForTests();

  private:
    void showSound(bool on);
    void showQuality();
    void showMusic();
    inline static bool sRestored = false;
};

}  // namespace game::frontend
