#pragma once
// The real sound output: SDL2_mixer on the system's default device. Synthesised clips become
// mixer chunks once (converted to the device's format, and resampled for a pitch other than
// 1), and mixer channels are added as more voices sound at once. SDL stays inside the .cpp.

#include <memory>
#include <string>

#include "engine/audio/audio_output.h"

namespace engine::audio {

class SdlMixerAudioOutput final : public AudioOutput {
  public:
    // Opens the default device; null when there is none or it cannot be opened, with the
    // reason in `error`.
    static std::unique_ptr<SdlMixerAudioOutput> open(std::string* error = nullptr);
    ~SdlMixerAudioOutput() override;
    SdlMixerAudioOutput(const SdlMixerAudioOutput&) = delete;
    SdlMixerAudioOutput& operator=(const SdlMixerAudioOutput&) = delete;

    VoiceId play(const PlayRequest& request) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    void pauseAll() override;
    void resumeAll() override;
    std::string name() const override { return "sdl-mixer"; }

    // The device as opened, e.g. "dummy, 44100 Hz, 2 channels".
    std::string description() const;
    int mixerChannels() const;
    // Whether the voice is still sounding on the device (it may end before the game thinks).
    bool sounding(VoiceId voice) const;

  private:
    struct Impl;
    explicit SdlMixerAudioOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};

}  // namespace engine::audio
