// AudioSource over frames with a recording output: what is played, for how long it counts as
// playing, and how the global pause, disabling and destroying affect it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

using namespace engine;
using namespace engine::audio;

namespace {

// Drives an AudioSource through a World in fixed steps of 1/60 s and checks both ends of the path:
// what the source reports, and what the AudioSystem passed on to its output. The recording output
// stamps its events with the world's time, so a test can check when something happened as well as
// what. A voice ends because frames pass, so the tests must step the world before expecting
// silence. The half-second clip lasts 30 frames, and the checks mostly fall at 29 and 31, where
// rounding at the exact end cannot decide the result.
constexpr double kFrame = 1.0 / 60.0;

// The number of samples sets the length: 0.5 s gives 22050 samples at 44100 a second.
ClipPtr tone(const char* name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<std::size_t>(seconds * 44100.0f), 0.25f);
    return c;
}

class AudioSourceTest : public ::testing::Test {
  protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame(kFrame);
    }

    // The order of these members matters, since each initialiser uses ones declared above it. The
    // audio system owns the output behind rec, so a test that installs another output must stop
    // using rec from then on.
    World world;
    AudioSystem& audio = world.ensureSystem<AudioSystem>();
    RecordingAudioOutput& rec =
        audio.setOutput(std::make_unique<RecordingAudioOutput>(&world.time()));
    ClipPtr halfSecond = tone("half", 0.5f);
    GameObject& speaker = world.createObject("Speaker");
    AudioSource& source = speaker.addComponent<AudioSource>(halfSecond);
};

TEST_F(AudioSourceTest, PlaysForTheLengthOfItsClip) {
    // Starting three frames late makes the expected time stamp 0.05 s, so a stamp left at zero
    // would not pass.
    frames(3);
    source.setVolume(0.8f);
    source.play();
    ASSERT_EQ(rec.played().size(), 1u);
    const AudioEvent e = rec.played()[0];
    EXPECT_EQ(e.clip, "half");
    EXPECT_EQ(e.source, "Speaker");
    EXPECT_FLOAT_EQ(e.volume, 0.8f);
    EXPECT_FALSE(e.loop);
    EXPECT_NEAR(e.time, 3 * kFrame, 1e-9);

    frames(29);  // 0.483 s in
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 29 * kFrame, 1e-6);
    frames(2);  // 0.517 s in
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    EXPECT_EQ(audio.soundingCount(), 0u);
}

TEST_F(AudioSourceTest, PlayAgainRestartsTheClip) {
    source.play();
    frames(20);
    // A restart is a stop of the old voice followed by a play with a new one. The check after 25
    // more frames is 0.75 s from the first play but only 0.417 s from the second.
    source.play();
    ASSERT_EQ(rec.played().size(), 2u);
    ASSERT_EQ(rec.stopped().size(), 1u);
    EXPECT_EQ(rec.stopped()[0].voice, rec.played()[0].voice);
    frames(25);  // past the first play's end, within the second's
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndKeepTheSourcePlaying) {
    ClipPtr longer = tone("long", 1.0f);
    source.setVolume(0.5f);
    source.play();
    source.playOneShot(longer, 0.5f);
    source.playOneShot(longer, 4.0f);  // clamped to full volume
    ASSERT_EQ(rec.played().size(), 3u);
    // The one-shot's scale multiplies the source's volume, 0.5 * 0.5 = 0.25. The limit applies to
    // the product: 0.5 * 4 = 2 becomes 1, whereas limiting the scale first would give 0.5.
    EXPECT_FLOAT_EQ(rec.played()[1].volume, 0.25f);
    EXPECT_FLOAT_EQ(rec.played()[2].volume, 1.0f);
    EXPECT_EQ(rec.played()[1].clip, "long");
    frames(40);  // the main clip is over, the one-shots are not
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(audio.soundingCount(), 2u);
    // 65 frames in all, 1.083 s, is past the one-second one-shots as well.
    frames(25);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, StopEndsEverythingAtOnce) {
    source.play();
    source.playOneShot(halfSecond);
    frames(5);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(rec.stopped().size(), 2u);
    EXPECT_EQ(rec.stopped()[0].source, "Speaker");
    EXPECT_NEAR(rec.stopped()[0].time, 5 * kFrame, 1e-9);
    source.stop();  // nothing left to stop
    EXPECT_EQ(rec.stopped().size(), 2u);
}

TEST_F(AudioSourceTest, ALoopPlaysUntilStopped) {
    source.setLoop(true);
    source.play();
    EXPECT_TRUE(rec.played()[0].loop);
    frames(200);
    EXPECT_TRUE(source.isPlaying());
    // The reported time wraps at the clip's length: 200 frames are 3.333 s, which is six full
    // rounds and 0.333 s into the seventh.
    EXPECT_NEAR(source.time(), std::fmod(200 * kFrame, 0.5), 1e-4);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PitchChangesHowLongItLasts) {
    source.setPitch(2.0f);
    source.play();
    EXPECT_FLOAT_EQ(rec.played()[0].pitch, 2.0f);
    // At double pitch the clip lasts 0.25 s, or 15 frames, so the checks fall at 14 and 16.
    frames(14);
    EXPECT_TRUE(source.isPlaying());
    frames(2);
    EXPECT_FALSE(source.isPlaying());

    source.setPitch(0.0f);  // refused, the old pitch stays
    EXPECT_FLOAT_EQ(source.pitch(), 2.0f);
    EXPECT_EQ(world.log().count("AudioSource on 'Speaker': pitch 0 refused, it must be above 0"),
              1u);
}

TEST_F(AudioSourceTest, GlobalPauseHoldsPlaybackAndResumesWhereItWas) {
    source.play();
    frames(15);  // a quarter second in
    audio.setPaused(true);
    EXPECT_TRUE(rec.paused());
    frames(120);  // far longer than the clip
    // A paused voice still counts as playing, and its position stays at 0.25 s.
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 15 * kFrame, 1e-6);
    audio.setPaused(true);  // pausing twice records one pause
    audio.setPaused(false);
    EXPECT_EQ(rec.count(AudioEvent::Kind::PauseAll), 1u);
    EXPECT_EQ(rec.count(AudioEvent::Kind::ResumeAll), 1u);
    // Event stamps follow the world's clock, which runs on through the pause: 15 + 120 frames. The
    // clip's own clock resumes at 15, so the next checks fall at its frames 29 and 31.
    EXPECT_NEAR(rec.events().back().time, 135 * kFrame, 1e-9);
    frames(14);
    EXPECT_TRUE(source.isPlaying());
    frames(2);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, SourcesThatIgnoreThePauseKeepTheirOwnTime) {
    GameObject& menu = world.createObject("Menu");
    AudioSource& ui = menu.addComponent<AudioSource>(
        AudioSourceSettings{.clip = halfSecond, .ignorePause = true});
    audio.setPaused(true);
    ui.play();
    source.play();  // starts paused
    // These 31 frames finish the menu's clip but use up none of the speaker's, which needs another
    // 31 once the pause is lifted.
    frames(31);
    EXPECT_FALSE(ui.isPlaying());
    EXPECT_TRUE(source.isPlaying());
    audio.setPaused(false);
    frames(31);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, TimeScaleDoesNotSlowSound) {
    world.setTimeScale(0.0f);
    source.play();
    // Game time stands still at scale 0, so the clip can only end here if voices run on unscaled
    // time.
    frames(31);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnStartPlaysEachTimeTheSourceIsEnabled) {
    GameObject& radio = world.createObject("Radio");
    AudioSource& s = radio.addComponent<AudioSource>(
        AudioSourceSettings{.clip = halfSecond, .volume = 0.3f, .loop = true, .playOnStart = true});
    // No frame has run yet: adding the component is enough to start it.
    EXPECT_TRUE(s.isPlaying());
    ASSERT_EQ(rec.playCount("half"), 1u);
    EXPECT_FLOAT_EQ(rec.played()[0].volume, 0.3f);

    radio.setActive(false);  // disabling stops it
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(rec.stopped().size(), 1u);
    radio.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    s.setEnabled(false);
    s.setEnabled(true);
    // One play each for adding the component, reactivating its object and re-enabling the
    // component.
    EXPECT_EQ(rec.playCount("half"), 3u);
}

TEST_F(AudioSourceTest, AnInactiveSourceRefusesToPlayAndSaysWhy) {
    speaker.setActive(false);
    source.play();
    source.playOneShot("click");
    EXPECT_TRUE(rec.played().empty());
    EXPECT_EQ(world.log().count("AudioSource on 'Speaker' cannot play: it is disabled or its "
                                "object is inactive"),
              1u);
    EXPECT_EQ(world.log().count("AudioSource on 'Speaker' cannot play a one-shot: it is disabled "
                                "or its object is inactive"),
              1u);
}

TEST_F(AudioSourceTest, MissingClipsAreReportedOnceAndChangeNothing) {
    GameObject& mute = world.createObject("Empty");
    AudioSource& s = mute.addComponent<AudioSource>();
    s.play();
    EXPECT_TRUE(world.log().contains("AudioSource on 'Empty' has no clip to play"));
    EXPECT_FALSE(source.setClip("no_such_clip"));
    EXPECT_EQ(source.clip(), halfSecond);
    source.playOneShot("no_such_clip");
    // The name was asked for twice, by setClip and by playOneShot, yet is logged once.
    EXPECT_EQ(world.log().count("Audio: there is no clip named 'no_such_clip'"), 1u);
    EXPECT_TRUE(rec.played().empty());
}

TEST_F(AudioSourceTest, ClipsByNameComeFromTheLibrary) {
    ASSERT_TRUE(source.setClip("footstep_2"));
    source.play();
    source.playOneShot("hit_3");
    ASSERT_EQ(rec.played().size(), 2u);
    EXPECT_EQ(rec.played()[0].clip, "footstep_2");
    EXPECT_EQ(rec.played()[1].clip, "hit_3");
    EXPECT_EQ(source.clip(), audio.clips().get("footstep_2"));
}

TEST_F(AudioSourceTest, MuteAndVolumeReachWhatIsSounding) {
    source.setLoop(true);
    source.play();
    source.setMute(true);
    audio.setMasterVolume(0.5f);
    source.setMute(false);
    source.setVolume(0.4f);
    std::vector<float> volumes;
    for (const AudioEvent& e : rec.events())
        if (e.kind == AudioEvent::Kind::Volume) volumes.push_back(e.volume);
    // Each change sends the product of source volume, master volume and mute: muting gives 0,
    // halving the master under mute still gives 0, unmuting gives 1 * 0.5, and the new source
    // volume gives 0.4 * 0.5 = 0.2.
    EXPECT_EQ(volumes, (std::vector<float>{0.0f, 0.0f, 0.5f, 0.2f}));
    source.play();
    EXPECT_FLOAT_EQ(rec.played().back().volume, 0.2f);
}

TEST_F(AudioSourceTest, ADestroyedSourceFallsSilent) {
    source.setLoop(true);
    source.play();
    world.destroy(speaker);
    frames(1);
    EXPECT_EQ(rec.stopped().size(), 1u);
    EXPECT_EQ(audio.soundingCount(), 0u);
    // A further frame shows that the voice is not stopped a second time.
    frames(1);
    EXPECT_EQ(rec.stopped().size(), 1u);
}

TEST_F(AudioSourceTest, SystemOneShotsNeedNoSource) {
    EXPECT_NE(audio.playOneShot("click", 0.7f), 0u);
    ASSERT_EQ(rec.played().size(), 1u);
    EXPECT_EQ(rec.played()[0].source, "");
    EXPECT_FLOAT_EQ(rec.played()[0].volume, 0.7f);
    // Voice 0 means that nothing was started.
    EXPECT_EQ(audio.playOneShot("nothing"), 0u);
}

// An output that outlives its installation, so a test can see what it was told last.
class StopCounter final : public AudioOutput {
  public:
    explicit StopCounter(int& stops) : mStops(stops) {}
    // Counting before returning makes the first voice 1, which keeps clear of 0, the value for no
    // voice.
    VoiceId play(const PlayRequest&) override { return ++mLast; }
    void stop(VoiceId) override { ++mStops; }
    void setVolume(VoiceId, float) override {}
    void pauseAll() override {}
    void resumeAll() override {}
    std::string name() const override { return "stop-counter"; }

  private:
    // The count lives in the test, so it can still be read after the output has been replaced.
    int& mStops;
    VoiceId mLast = 0;
};

TEST_F(AudioSourceTest, ANewOutputStartsWithNoVoices) {
    int stops = 0;
    audio.setOutput(std::make_unique<StopCounter>(stops));
    source.setLoop(true);
    source.play();
    audio.setPaused(true);
    // The swap happens with a loop held by the pause, so it must stop the old voice, make the
    // source forget it and carry the pause over to the new output.
    auto& second = audio.setOutput(std::make_unique<RecordingAudioOutput>(&world.time()));
    EXPECT_EQ(stops, 1);  // the old output was told before it went
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(second.paused()) << "a new output joins the pause in force";
    audio.setPaused(false);
    source.play();
    EXPECT_EQ(second.played().size(), 1u);
    audio.installOutput(nullptr);  // back to silence
    EXPECT_EQ(audio.output().name(), "null");
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSystem, IsPresentHeadlessWithTheNullOutput) {
    World world;
    AudioSystem& audio = world.ensureSystem<AudioSystem>();
    EXPECT_EQ(audio.output().name(), "null");
    GameObject& o = world.createObject("Car");
    AudioSource& s = o.addComponent<AudioSource>(
        AudioSourceSettings{.clip = audio.clip("engine_hum"), .loop = true, .playOnStart = true});
    world.frame(kFrame);
    // The null output makes no sound, but the system still keeps track of the voice.
    EXPECT_TRUE(s.isPlaying());
}

}  // namespace
