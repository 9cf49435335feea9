// The SDL mixer output on SDL's dummy driver (what CI has), and the fall-back to silence when
// no device can be opened at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/sdl_mixer_audio_output.h"
#include "engine/core/world.h"

using namespace engine;
using namespace engine::audio;

namespace {

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriver {
  public:
    // Declare it before opening an output: SDL then sees the new driver name, and the old value
    // comes back only after the output is destroyed.
    explicit AudioDriver(const char* name) {
        // Copied into a string at once, because the pointer from getenv may not survive the setenv
        // below.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) mOld = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (mOld)
            setenv("SDL_AUDIODRIVER", mOld->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

  private:
    // Empty means the variable was not set at all, which differs from set to an empty string, so
    // the destructor unsets it.
    std::optional<std::string> mOld;
};

PlayRequest request(ClipPtr clip, bool loop = false, float pitch = 1) {
    PlayRequest r;
    r.clip = std::move(clip);
    r.loop = loop;
    r.pitch = pitch;
    r.source = "Test";
    return r;
}

TEST(SdlMixerAudioOutput, OpensTheDummyDeviceAndPlaysClips) {
    AudioDriver driver("dummy");
    std::string why;
    auto out = SdlMixerAudioOutput::open(&why);
    ASSERT_TRUE(out) << why;
    EXPECT_EQ(out->name(), "sdl-mixer");
    EXPECT_NE(out->description().find("dummy"), std::string::npos) << out->description();

    ClipLibrary clips;
    const VoiceId ring = out->play(request(clips.get("phone_ring"), true));
    // 0 is the id for "nothing was started", so a real voice is never 0.
    ASSERT_NE(ring, 0u);
    EXPECT_TRUE(out->sounding(ring));
    out->setVolume(ring, 0.3f);
    out->pauseAll();
    // A clip asked for during a pause still gets a voice instead of being refused.
    const VoiceId whilePaused = out->play(request(clips.get("click")));
    EXPECT_NE(whilePaused, 0u);
    out->resumeAll();
    EXPECT_NE(out->play(request(clips.get("whoosh"), false, 1.5f)), 0u);
    out->stop(ring);
    // The ring loops, so it cannot have run out by itself; only the stop explains the silence.
    EXPECT_FALSE(out->sounding(ring));
    out->stop(ring);    // twice is harmless
    out->stop(999999);  // so is a voice it never had
}

TEST(SdlMixerAudioOutput, AddsChannelsWhenManyVoicesSoundAtOnce) {
    AudioDriver driver("dummy");
    auto out = SdlMixerAudioOutput::open();
    ASSERT_TRUE(out);
    ClipLibrary clips;
    ClipPtr hum = clips.get("engine_hum");
    std::vector<VoiceId> voices;
    // The hums loop, so none ends and frees its channel while the rest start. 40 is well above the
    // 8 channels SDL_mixer allocates by default.
    for (int i = 0; i < 40; ++i)
        voices.push_back(out->play(request(hum, true)));
    EXPECT_GE(out->mixerChannels(), 40);
    for (VoiceId v : voices) {
        ASSERT_NE(v, 0u);
        EXPECT_TRUE(out->sounding(v));
    }
    // Distinct voices, and stopping one leaves the others alone.
    out->stop(voices[7]);
    EXPECT_FALSE(out->sounding(voices[7]));
    EXPECT_TRUE(out->sounding(voices[8]));
}

TEST(SdlMixerAudioOutput, RefusesWhatItCannotPlay) {
    AudioDriver driver("dummy");
    auto out = SdlMixerAudioOutput::open();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->play(request(nullptr)), 0u);
    // A clip that exists but has no samples, a separate case from the null pointer above.
    auto empty = std::make_shared<AudioClip>();
    empty->name = "empty";
    EXPECT_EQ(out->play(request(empty)), 0u);
    ClipLibrary clips;
    // At pitch 0 the clip would never advance, so it is refused like the others.
    EXPECT_EQ(out->play(request(clips.get("click"), false, 0.0f)), 0u);
}

TEST(SdlMixerAudioOutput, ReportsWhyADeviceCannotOpen) {
    AudioDriver driver("no_such_driver");
    std::string why;
    EXPECT_EQ(SdlMixerAudioOutput::open(&why), nullptr);
    EXPECT_FALSE(why.empty());
}

TEST(AudioSystemDevice, OpensThroughTheSystemAndPlaysASource) {
    AudioDriver driver("dummy");
    World world;
    AudioSystem& audio = world.ensureSystem<AudioSystem>();
    ASSERT_TRUE(audio.openDevice());
    EXPECT_EQ(audio.output().name(), "sdl-mixer");
    GameObject& o = world.createObject("Phone");
    AudioSource& s = o.addComponent<AudioSource>(
        AudioSourceSettings{.clip = audio.clip("phone_ring"), .loop = true, .playOnStart = true});
    // Components start during a frame, so playOnStart can be checked only after one has run.
    world.frame(1.0 / 60);
    EXPECT_TRUE(s.isPlaying());
    audio.setPaused(true);
    audio.setPaused(false);
    s.stop();
    world.destroy(o);
    // destroy() takes effect at the end of a frame, so this one removes the source while the
    // device is still open.
    world.frame(1.0 / 60);
}

TEST(AudioSystemDevice, FallsBackToSilenceWithOneLineWhenNoDeviceOpens) {
    AudioDriver driver("no_such_driver");
    World world;
    AudioSystem& audio = world.ensureSystem<AudioSystem>();
    const std::size_t linesBefore = world.log().lines().size();
    EXPECT_FALSE(audio.openDevice());
    ASSERT_EQ(world.log().lines().size(), linesBefore + 1);
    const std::string& line = world.log().lines().back();
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // test.
    EXPECT_EQ(line.rfind("Audio: ", 0), 0u) << line;
    EXPECT_NE(line.find("playing without sound"), std::string::npos) << line;
    EXPECT_EQ(audio.output().name(), "null");

    // The game goes on: sources still play and finish on time.
    GameObject& o = world.createObject("Speaker");
    AudioSource& s = o.addComponent<AudioSource>(audio.clip("click"));
    s.play();
    EXPECT_TRUE(s.isPlaying());
    // Ten frames last about 0.167 s, longer than the 0.1 s limit the clip tests set for "click".
    for (int i = 0; i < 10; ++i)
        world.frame(1.0 / 60);
    EXPECT_FALSE(s.isPlaying());
    // Playing on the null output adds no lines: the missing device is reported once, not per
    // sound.
    EXPECT_EQ(world.log().lines().size(), linesBefore + 1);
}

}  // namespace
