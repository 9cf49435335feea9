#pragma once
// Where sound goes. The AudioSystem talks to one AudioOutput: the SDL mixer when the game runs
// with a sound device, NullAudioOutput headless (and whenever a device cannot be opened), and
// RecordingAudioOutput in tests. An output only plays what it is told; how long a voice sounds
// is tracked by the AudioSystem, so every output gives the game the same play-state.

#include <cstdint>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine::audio {

// One playing instance of a clip. 0 is never a voice.
using VoiceId = std::uint64_t;

struct PlayRequest {
    ClipPtr clip;
    float volume = 1;  // 0..1, already including mute and the master volume
    bool loop = false;
    float pitch = 1;  // playback rate; 2 plays an octave up and lasts half as long
    // Keeps sounding while the output is paused (interface sounds over a paused game).
    bool ignorePause = false;
    std::string source;  // name of the object that plays it, for logs and recordings
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Starts a voice; returns 0 when it could not. While paused, a voice that does not ignore
    // the pause starts paused.
    virtual VoiceId play(const PlayRequest& request) = 0;
    // Stops a voice; a voice that has ended by itself or is unknown is ignored.
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // Holds every voice except those that ignore the pause, until resumeAll.
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    // A short name for logs: "null", "recording", "sdl-mixer".
    virtual std::string name() const = 0;
};

// Plays nothing, accepts everything: the headless default.
class NullAudioOutput final : public AudioOutput {
  public:
    VoiceId play(const PlayRequest&) override { return ++mLast; }
    void stop(VoiceId) override {}
    void setVolume(VoiceId, float) override {}
    void pauseAll() override {}
    void resumeAll() override {}
    std::string name() const override { return "null"; }

  private:
    VoiceId mLast = 0;
};

}  // namespace engine::audio
