/*
 * Turns the calls made on a component into voices of the world's AudioSystem and keeps only their
 * ids. Starting a sound passes the source as owner, so that stop() can end all its voices with one
 * call, while the ids serve volume changes and the questions about what is sounding. The system
 * decides when a voice has ended, so an id kept here may be stale and is checked with it before
 * being believed.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace engine::audio {

AudioSource::AudioSource(const AudioSourceSettings& s)
    : mClip(s.clip),
      mVolume(std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 1.0f),
      mPitch(s.pitch > 0 && std::isfinite(s.pitch) ? s.pitch : 1.0f),
      mLoop(s.loop),
      mPlayOnStart(s.playOnStart),
      mMute(s.mute),
      mIgnorePause(s.ignorePause) {}

AudioSystem* AudioSource::system() const {
    return world().system<AudioSystem>();
}

bool AudioSource::setClip(std::string_view name) {
    ClipPtr c = world().ensureSystem<AudioSystem>().clip(name);
    if (!c) return false;
    mClip = std::move(c);
    return true;
}

void AudioSource::setVolume(float volume) {
    mVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : mVolume;
    refreshVolumes();
}

void AudioSource::setMute(bool mute) {
    mMute = mute;
    refreshVolumes();
}

void AudioSource::setPitch(float pitch) {
    // Written as a negation so that NaN, which fails every comparison, is refused too; infinity
    // needs the second test.
    if (!(pitch > 0) || !std::isfinite(pitch)) {
        world().log().warn("AudioSource on '{}': pitch {} refused, it must be above 0", name(),
                           pitch);
        return;
    }
    mPitch = pitch;
}

// The clamp comes after the product, so a scale above 1 can lift a quiet source: volume 0.4 at
// scale 2 gives 0.8, while 0.8 at scale 2 stops at 1.
float AudioSource::effectiveVolume(float scale) const {
    return mMute ? 0.0f : std::clamp(mVolume * scale, 0.0f, 1.0f);
}

void AudioSource::refreshVolumes() {
    AudioSystem* audio = system();
    if (!audio) return;
    audio->setVoiceVolume(mMain, effectiveVolume(1));
    for (const OneShot& s : mOneShots)
        audio->setVoiceVolume(s.voice, effectiveVolume(s.scale));
}

bool AudioSource::canPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    world().log().warn("AudioSource on '{}' cannot {}: it is disabled or its object is inactive",
                       name(), what);
    return false;
}

void AudioSource::play() {
    if (!canPlay("play")) return;
    if (!mClip) {
        world().log().warn("AudioSource on '{}' has no clip to play", name());
        return;
    }
    AudioSystem& audio = world().ensureSystem<AudioSystem>();
    // The old voice must go before mMain is overwritten, or a loop would sound on with no id left
    // to change its volume. An id of 0 is ignored by the system.
    audio.stop(mMain);
    VoiceOptions o;
    o.volume = effectiveVolume(1);
    o.loop = mLoop;
    o.pitch = mPitch;
    o.ignorePause = mIgnorePause;
    mMain = audio.play(mClip, o, this);
}

void AudioSource::playOneShot(const ClipPtr& clip, float volumeScale) {
    if (!canPlay("play a one-shot")) return;
    if (!clip) {
        world().log().warn("AudioSource on '{}': one-shot without a clip", name());
        return;
    }
    AudioSystem& audio = world().ensureSystem<AudioSystem>();
    // Ids of finished one-shots are removed only here and in stop(), which keeps the list from
    // growing with each sound.
    std::erase_if(mOneShots, [&](const OneShot& s) { return !audio.isSounding(s.voice); });
    // The scale is stored unclamped above 1 and apart from the volume, so refreshVolumes() can
    // work out the product afresh after a change of volume or mute.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    VoiceOptions o;
    o.volume = effectiveVolume(scale);
    o.pitch = mPitch;
    o.ignorePause = mIgnorePause;
    if (VoiceId v = audio.play(clip, o, this)) mOneShots.push_back({v, scale});
}

void AudioSource::playOneShot(std::string_view clipName, float volumeScale) {
    if (!canPlay("play a one-shot")) return;
    if (ClipPtr c = world().ensureSystem<AudioSystem>().clip(clipName)) playOneShot(c, volumeScale);
}

void AudioSource::stop() {
    // Stops by owner rather than by id; the ids are then cleared, so a second call finds nothing
    // to do.
    if (AudioSystem* audio = system()) audio->stopAll(*this);
    mMain = 0;
    mOneShots.clear();
}

bool AudioSource::isPlaying() const {
    const AudioSystem* audio = system();
    if (!audio) return false;
    if (audio->isSounding(mMain)) return true;
    return std::any_of(mOneShots.begin(), mOneShots.end(),
                       [&](const OneShot& s) { return audio->isSounding(s.voice); });
}

float AudioSource::time() const {
    const AudioSystem* audio = system();
    return audio ? static_cast<float>(audio->voicePosition(mMain)) : 0.0f;
}

void AudioSource::onEnable() {
    if (mPlayOnStart && mClip) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

}  // namespace engine::audio
