// The settings panel: the sound rule (the first press from a fresh run mutes every sound and
// writes Sound 2, the next brings it back and writes 1), the stored choice applied as a scene
// starts, and the quality slider setting the engine's level.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "engine/audio/audio_system.h"
#include "engine/core/quality.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "game/frontend/setting_panel.h"
#include "game/state/prefs.h"

namespace game::frontend {
namespace {

using namespace engine;
namespace prefs = game::state::prefs;

// Tests SettingPanel against a small hand-built panel and the world's audio, quality and
// preference systems. build() wires two sound buttons and a slider to the panel and then activates
// it; the tests call the panel's handlers directly and read back the buttons, the stored
// preference and the engine's state. The sound and music flags are static, so they outlive a World
// and are reset around each test.
class SettingPanelTest : public ::testing::Test {
  protected:
    void SetUp() override { SettingPanel::resetForTests(); }
    void TearDown() override { SettingPanel::resetForTests(); }

    // The object stays inactive until the buttons, the slider and its listener are in place, so
    // the panel first becomes active with its fields set. It also fills the fixture's pointers,
    // which are null before, so expectFace and the slider checks need build() first.
    SettingPanel& build() {
        GameObject& o = world.createObject("settingPanel");
        o.setActive(false);
        auto& panel = o.addComponent<SettingPanel>();
        GameObject& on = world.createObject("soundON", &o.transform());
        onButton = &on.addComponent<ui::Button>();
        GameObject& off = world.createObject("soundOFF", &o.transform());
        offButton = &off.addComponent<ui::Button>();
        slider = &world.createObject("MySLider", &o.transform()).addComponent<ui::Slider>();
        panel.soundON = on;
        panel.soundOFF = off;
        panel.MySLider = *slider;
        // As the scene wires it: the slider's changes call the panel.
        slider->onValueChanged().add("quality", [&panel](float) { panel.QualityFun(); });
        o.setActive(true);
        return panel;
    }
    // Which face is up, and only that one usable.
    void expectFace(bool soundPlays) const {
        // The face names what a press will do, not the present state: soundOFF is up while sound
        // plays, soundON while it is muted.
        EXPECT_EQ(offButton->gameObject().activeSelf(), soundPlays);
        EXPECT_EQ(offButton->interactable(), soundPlays);
        EXPECT_EQ(onButton->gameObject().activeSelf(), !soundPlays);
        EXPECT_EQ(onButton->interactable(), !soundPlays);
    }
    audio::AudioSystem& audio() { return world.ensureSystem<audio::AudioSystem>(); }

    World world;
    ui::Button* onButton = nullptr;
    ui::Button* offButton = nullptr;
    ui::Slider* slider = nullptr;
};

TEST_F(SettingPanelTest, TheSoundToggleMutesAndUnmutesAndKeepsTheChoice) {
    SettingPanel& panel = build();
    expectFace(true);
    EXPECT_FALSE(world.prefs().hasKey(prefs::kSound));

    panel.Soundfun();
    // issound is true when the sound is muted, the reverse of what its name suggests.
    EXPECT_TRUE(SettingPanel::issound);
    EXPECT_TRUE(audio().muted());
    EXPECT_EQ(world.prefs().getInt(prefs::kSound), prefs::kSoundOff);
    expectFace(false);

    panel.Soundfun();
    EXPECT_FALSE(SettingPanel::issound);
    EXPECT_FALSE(audio().muted());
    EXPECT_EQ(world.prefs().getInt(prefs::kSound), prefs::kSoundOn);
    expectFace(true);
}

TEST_F(SettingPanelTest, EachSceneStartsWithTheStoredSoundChoice) {
    struct Case {
        std::optional<std::int32_t> stored;
        bool wasMuted;
        bool muted;
        bool reported;
    };
    // A stored 1 unmutes and 2 mutes, whatever the state before. An unknown value keeps that
    // state, which is why 7 appears twice, once from unmuted and once from muted. The smallest
    // 32-bit value is written as a subtraction because 2147483648 doesn't fit in an int.
    const Case cases[] = {
        {std::nullopt, false, false, false},
        {0, false, false, false},
        {1, true, false, false},
        {2, false, true, false},
        {7, false, false, true},
        {7, true, true, true},
        {-1, false, false, true},
        {2147483647, false, false, true},
        {-2147483647 - 1, false, false, true},
    };
    for (const Case& c : cases) {
        // A new World per case gives an empty store and log. The static issound carries over from
        // the case before, so it is set by hand along with the mute.
        World w;
        auto& a = w.ensureSystem<audio::AudioSystem>();
        a.setMuted(c.wasMuted);
        SettingPanel::issound = c.wasMuted;
        if (c.stored) w.prefs().setInt(prefs::kSound, *c.stored);
        const auto before = w.log().lines().size();
        SettingPanel::restoreSound(w);
        // -99 marks "nothing stored" and is used by no case. Read back below as the default for a
        // missing key, it shows that restoreSound didn't create one.
        const int value = c.stored.value_or(-99);
        EXPECT_EQ(a.muted(), c.muted) << value;
        EXPECT_EQ(SettingPanel::issound, c.muted) << value;
        const bool logged = w.log().contains(fmt::format(
            "Sound preference {} is neither on (1) nor off (2); the sound stays as it is", value));
        EXPECT_EQ(logged, c.reported) << value;
        // Nothing is written back: the store keeps what the player's build left.
        EXPECT_EQ(w.prefs().getInt(prefs::kSound, -99), value) << value;
        EXPECT_LE(w.log().lines().size() - before, 1u) << value;
    }
}

TEST_F(SettingPanelTest, OpeningAfterAStoredMuteShowsTheOffFaceAndTheToggleTurnsItOn) {
    world.prefs().setInt(prefs::kSound, prefs::kSoundOff);
    // Runs before the panel exists, as at a scene's start; the panel built afterwards has to pick
    // its face from the state this leaves. One press then unmutes, where from a fresh run it would
    // mute.
    SettingPanel::restoreSound(world);
    SettingPanel& panel = build();
    expectFace(false);
    panel.Soundfun();
    EXPECT_FALSE(audio().muted());
    EXPECT_EQ(world.prefs().getInt(prefs::kSound), prefs::kSoundOn);
}

TEST_F(SettingPanelTest, TheSliderSetsTheQualityLevelTruncated) {
    SettingPanel& panel = build();
    auto& quality = world.ensureSystem<Quality>();
    EXPECT_EQ(slider->value(), static_cast<float>(quality.level()));
    EXPECT_EQ(slider->maxValue(), static_cast<float>(qualityLevels().size() - 1));

    // With whole numbers on, the slider couldn't hold 1.7. The value tells truncation from
    // rounding: truncated it gives level 1, rounded it would give 2.
    slider->setWholeNumbers(false);
    slider->setValue(1.7f);
    panel.QualityFun();
    EXPECT_EQ(quality.level(), 1);
    EXPECT_TRUE(world.log().contains("1"));

    // The notch buttons move one level and stop at the ends.
    slider->setWholeNumbers(true);
    slider->setValue(0);
    panel.QualityStep(-1);
    EXPECT_EQ(quality.level(), 0);
    // Ten steps from level 0 reach the end only while there are at most eleven levels; the steps
    // left over show that it stops there.
    for (int i = 0; i < 10; ++i)
        panel.QualityStep(1);
    EXPECT_EQ(quality.level(), static_cast<int>(qualityLevels().size()) - 1);
}

// Counts on SetUp having cleared the static flag: the first press must find it false.
TEST_F(SettingPanelTest, TheMusicToggleFlipsItsFlag) {
    SettingPanel& panel = build();
    panel.Musicfun();
    EXPECT_TRUE(SettingPanel::ismusic);
    panel.Musicfun();
    EXPECT_FALSE(SettingPanel::ismusic);
}

}  // namespace
}  // namespace game::frontend
