// The audio master's mute: every voice, interface sounds and paused ones too, goes silent at
// the output and keeps playing on its clock; unmuting brings each back at its own volume.

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

using namespace engine;
using namespace engine::audio;

namespace {

ClipPtr mutedTone(const char* name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<std::size_t>(seconds * 44100.0f), 0.25f);
    return c;
}

// The volume the output was last told for `voice`.
float lastVolume(const RecordingAudioOutput& rec, VoiceId voice) {
    float v = -1;
    for (const AudioEvent& e : rec.events())
        if (e.voice == voice &&
            (e.kind == AudioEvent::Kind::Play || e.kind == AudioEvent::Kind::Volume))
            v = e.volume;
    return v;
}

TEST(AudioMute, SilencesEveryVoiceAtTheOutputAndBringsEachBackAtItsVolume) {
    World world;
    auto& audio = world.ensureSystem<AudioSystem>();
    auto& rec = audio.setOutput(std::make_unique<RecordingAudioOutput>(&world.time()));
    audio.setMasterVolume(0.5f);
    VoiceOptions music;
    music.loop = true;
    music.volume = 0.8f;
    VoiceOptions click;
    click.volume = 1;
    click.ignorePause = true;
    const VoiceId loop = audio.play(mutedTone("loop", 1), music);
    const VoiceId ui = audio.play(mutedTone("click", 5), click);
    audio.setPaused(true);  // the game's pause menu over it

    audio.setMuted(true);
    EXPECT_EQ(audio.outputLevel(), 0);
    EXPECT_EQ(lastVolume(rec, loop), 0);
    EXPECT_EQ(lastVolume(rec, ui), 0);
    // Voices started while muted start silent; muting stops nothing.
    const VoiceId later = audio.play(mutedTone("later", 5), music);
    EXPECT_EQ(lastVolume(rec, later), 0);
    EXPECT_EQ(rec.count(AudioEvent::Kind::Stop), 0u);
    EXPECT_TRUE(audio.isSounding(loop));

    // A master volume change while muted is kept for later, not heard now.
    audio.setMasterVolume(1);
    EXPECT_EQ(lastVolume(rec, loop), 0);

    audio.setMuted(false);
    EXPECT_FLOAT_EQ(audio.outputLevel(), 1);
    EXPECT_FLOAT_EQ(lastVolume(rec, loop), 0.8f);
    EXPECT_FLOAT_EQ(lastVolume(rec, ui), 1);
    EXPECT_FLOAT_EQ(lastVolume(rec, later), 0.8f);
    // The mute is not the pause: the pause menu still holds the game's sound.
    EXPECT_TRUE(audio.paused());
}

}  // namespace
