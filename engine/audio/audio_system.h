#pragma once
// Sound for the game. The AudioSystem owns the output (null until the app opens a device),
// the clip library and every voice that is sounding. It tracks how long each voice sounds on
// its own clock, so play-state reads the same with any output, headless or not:
//  - the audio clock runs with the world's unscaled time and stops while audio is paused
//    (the game's pause menu), so a paused clip is still playing and resumes where it was;
//  - voices that ignore the pause (interface sounds) run on plain unscaled time;
//  - a voice whose owning component is destroyed is stopped at the next frame at the latest.
// Components play sound through AudioSource; this is the one header of engine/audio.

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/core/ref.h"
#include "engine/core/system.h"

namespace engine {
class Component;
class World;
}  // namespace engine

namespace engine::audio {

struct VoiceOptions {
    float volume = 1;  // before the master volume
    bool loop = false;
    float pitch = 1;
    bool ignorePause = false;
};

class AudioSystem : public System {
  public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // ---- output ----
    AudioOutput& output() { return *mOutput; }
    // Replaces the output (null puts the null output back). Voices of the old one are
    // stopped and forgotten.
    void installOutput(std::unique_ptr<AudioOutput> output);
    // The same, handing back the output installed; `output` must not be null.
    template <class T>
    T& setOutput(std::unique_ptr<T> output);
    // Opens the sound device through SDL_mixer. When that fails the null output stays in
    // place and one line says why; returns whether a device is open.
    bool openDevice();

    // ---- clips ----
    ClipLibrary& clips() { return mClips; }
    // The clip by name; an unknown name gives null and is reported once.
    ClipPtr clip(std::string_view name);

    // ---- pause and volume ----
    void setPaused(bool paused);
    bool paused() const { return mPaused; }
    // Scales every voice, those sounding now included. Clamped to 0..1.
    void setMasterVolume(float volume);
    float masterVolume() const { return mMasterVolume; }
    // Silences every voice, interface sounds too, without stopping or holding any: muted
    // sound keeps its place and is heard again where it would be. Independent of the pause.
    void setMuted(bool muted);
    bool muted() const { return mMuted; }
    // What the output is told to play at: the master volume, 0 while muted.
    float outputLevel() const { return mMuted ? 0.0f : mMasterVolume; }
    // Unscaled seconds since the world began, not counting time spent paused.
    double audioTime() const;

    // ---- voices ----
    // Starts a voice of `clip`; `owner` (may be null) stops it when destroyed. Returns 0 and
    // logs when the clip is missing or the options are unusable.
    VoiceId play(const ClipPtr& clip, const VoiceOptions& options, Component* owner = nullptr);
    // A fire-and-forget sound by clip name, e.g. an interface click.
    VoiceId playOneShot(std::string_view clipName, float volume = 1, bool ignorePause = false);
    void stop(VoiceId voice);
    // Stops every voice owned by `owner`.
    void stopAll(const Component& owner);
    void setVoiceVolume(VoiceId voice, float volume);
    // True while the voice would still be sounding: a loop until stopped, a one-shot for its
    // clip's length (divided by its pitch) of audio-clock time.
    bool isSounding(VoiceId voice) const;
    // Seconds the voice has played (wrapping for a loop); 0 for a voice not sounding.
    double voicePosition(VoiceId voice) const;
    std::size_t soundingCount() const;

    void afterMovement(World& world, float dt) override;

  private:
    struct Voice {
        VoiceId id = 0;
        ClipPtr clip;
        Ref<Component> owner;
        const Component* ownerKey = nullptr;  // compared only, never followed
        float volume = 1;
        bool ignorePause = false;
        double start = 0;
        double duration = std::numeric_limits<double>::infinity();
        double length = 0;  // one pass of the clip at its pitch
    };
    const Voice* find(VoiceId voice) const;
    double clockOf(const Voice& v) const;
    bool sounding(const Voice& v) const;
    void dropFinished();
    void forgetVoices();
    void applyOutputLevel();

    World& mWorld;
    std::unique_ptr<AudioOutput> mOutput;
    ClipLibrary mClips;
    std::vector<Voice> mVoices;
    std::unordered_set<std::string> mReportedMissing;
    bool mPaused = false;
    double mPausedAt = 0;
    double mPausedTotal = 0;
    float mMasterVolume = 1;
    bool mMuted = false;
};

template <class T>
T& AudioSystem::setOutput(std::unique_ptr<T> output) {
    static_assert(std::is_base_of_v<AudioOutput, T>, "outputs derive from AudioOutput");
    if (!output) throw std::invalid_argument("AudioSystem::setOutput needs an output");
    T& ref = *output;
    installOutput(std::move(output));
    return ref;
}

}  // namespace engine::audio
