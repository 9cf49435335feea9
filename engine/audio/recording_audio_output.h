#pragma once
// An output for tests: plays nothing and keeps every call it receives, with the clip, volume,
// source object and the world's unscaled time at that moment.

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_output.h"

namespace engine {
struct Time;
}

namespace engine::audio {

struct AudioEvent {
    enum class Kind { Play, Stop, Volume, PauseAll, ResumeAll };
    Kind kind = Kind::Play;
    VoiceId voice = 0;
    std::string clip;    // for a stop or a volume change: the clip the voice was playing
    std::string source;  // likewise
    float volume = 0;
    bool loop = false;
    float pitch = 1;
    double time = 0;  // unscaled seconds
};

class RecordingAudioOutput final : public AudioOutput {
  public:
    // `time` (usually &world.time()) stamps the events; without it they read 0.
    explicit RecordingAudioOutput(const Time* time = nullptr) : mTime(time) {}

    VoiceId play(const PlayRequest& request) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    void pauseAll() override;
    void resumeAll() override;
    std::string name() const override { return "recording"; }

    const std::vector<AudioEvent>& events() const { return mEvents; }
    // Only the plays, in order.
    std::vector<AudioEvent> played() const;
    std::vector<AudioEvent> stopped() const;
    std::size_t playCount(std::string_view clip) const;
    std::size_t count(AudioEvent::Kind kind) const;
    bool paused() const { return mPaused; }
    void clear() { mEvents.clear(); }

  private:
    const AudioEvent* playOf(VoiceId voice) const;
    double now() const;

    const Time* mTime;
    std::vector<AudioEvent> mEvents;
    VoiceId mLast = 0;
    bool mPaused = false;
};

}  // namespace engine::audio
