#pragma once
// A component that plays clips from its object: one main clip (play/stop, optionally looping
// and started whenever the component is enabled) and any number of overlapping one-shots.
// It stops when disabled or destroyed. Its voices follow the AudioSystem's clock, so it keeps
// "playing" through the global pause and finishes when its clip would have.

#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/core/component.h"

namespace engine::audio {

class AudioSystem;

// Everything a source can be made with, for sources added outside a scene or template build
// (where onEnable runs inside addComponent, before any setter could be called).
struct AudioSourceSettings {
    ClipPtr clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnStart = false;
    bool mute = false;
    bool ignorePause = false;
};

class AudioSource : public Component {
  public:
    AudioSource() = default;
    explicit AudioSource(ClipPtr clip) : mClip(std::move(clip)) {}
    explicit AudioSource(const AudioSourceSettings& s);

    const ClipPtr& clip() const { return mClip; }
    void setClip(ClipPtr clip) { mClip = std::move(clip); }
    // By name from the clip library; an unknown name leaves the clip as it was and returns false.
    bool setClip(std::string_view name);

    float volume() const { return mVolume; }
    // 0..1; applies to what is sounding now too.
    void setVolume(float volume);
    bool loop() const { return mLoop; }
    void setLoop(bool loop) { mLoop = loop; }
    // Plays the clip each time the component is enabled on an active object.
    bool playOnStart() const { return mPlayOnStart; }
    void setPlayOnStart(bool on) { mPlayOnStart = on; }
    bool mute() const { return mMute; }
    // Silences the source without stopping it (time keeps running).
    void setMute(bool mute);
    float pitch() const { return mPitch; }
    // Playback rate for the next play, > 0. The clip lasts length / pitch.
    void setPitch(float pitch);
    bool ignorePause() const { return mIgnorePause; }
    // Keeps sounding while audio is paused (interface sounds over the pause menu).
    void setIgnorePause(bool on) { mIgnorePause = on; }

    // Plays the main clip from its start, restarting it if it is already playing.
    void play();
    // Plays `clip` once over whatever is sounding, at volume() * volumeScale.
    void playOneShot(const ClipPtr& clip, float volumeScale = 1);
    void playOneShot(std::string_view clipName, float volumeScale = 1);
    // Stops the main clip and every one-shot.
    void stop();
    // True while the main clip or a one-shot is still sounding.
    bool isPlaying() const;
    // Seconds into the main clip; 0 when it is not playing.
    float time() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    AudioSystem* system() const;
    bool canPlay(const char* what) const;
    float effectiveVolume(float scale) const;
    void refreshVolumes();

    ClipPtr mClip;
    float mVolume = 1;
    float mPitch = 1;
    bool mLoop = false;
    bool mPlayOnStart = false;
    bool mMute = false;
    bool mIgnorePause = false;
    VoiceId mMain = 0;
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    std::vector<OneShot> mOneShots;
};

}  // namespace engine::audio
