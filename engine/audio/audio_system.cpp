/*
 * Keeps a list of voices beside the output and works out from world time, not from the output,
 * which of them still sound. play() records a start and a duration on the voice's clock, and each
 * later question compares that clock with them. Finished voices stay listed until dropFinished()
 * runs, on each afterMovement() and before each new voice, so the other methods test sounding()
 * before they pass a voice on to the output.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/sdl_mixer_audio_output.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine::audio {

AudioSystem::AudioSystem(World& world)
    : mWorld(world), mOutput(std::make_unique<NullAudioOutput>()) {}

AudioSystem::~AudioSystem() {
    forgetVoices();
}

void AudioSystem::installOutput(std::unique_ptr<AudioOutput> output) {
    // Must come before the swap: the ids were given out by the old output and mean nothing to the
    // new one.
    forgetVoices();
    mOutput = output ? std::move(output) : std::make_unique<NullAudioOutput>();
    // The pause belongs to the system, so a replacement output has to be told of one already in
    // force.
    if (mPaused) mOutput->pauseAll();
}

bool AudioSystem::openDevice() {
    std::string why;
    auto device = SdlMixerAudioOutput::open(&why);
    if (!device) {
        mWorld.log().warn("Audio: {}; playing without sound", why);
        installOutput(nullptr);
        return false;
    }
    mWorld.log().info("Audio: sound device open ({})", device->description());
    installOutput(std::move(device));
    return true;
}

ClipPtr AudioSystem::clip(std::string_view name) {
    if (ClipPtr c = mClips.get(name)) return c;
    // insert() reports true only the first time a name goes in, which limits the warning to one
    // per name.
    if (mReportedMissing.insert(std::string(name)).second)
        mWorld.log().warn("Audio: there is no clip named '{}'", name);
    return nullptr;
}

void AudioSystem::setPaused(bool paused) {
    if (paused == mPaused) return;
    const double now = mWorld.time().unscaledTime;
    if (paused) {
        mPausedAt = now;
        mOutput->pauseAll();
    } else {
        // Paused at 10 s and resumed at 14 s, the total grows by 4, so audioTime() reads 10 on
        // both sides of the pause and 11 at 15 s.
        mPausedTotal += now - mPausedAt;
        mOutput->resumeAll();
    }
    mPaused = paused;
}

void AudioSystem::setMasterVolume(float volume) {
    // A master volume that is not finite becomes full volume, whereas a voice's own volume becomes
    // 0 in that case.
    mMasterVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    applyOutputLevel();
}

void AudioSystem::setMuted(bool muted) {
    if (muted == mMuted) return;
    mMuted = muted;
    applyOutputLevel();
}

void AudioSystem::applyOutputLevel() {
    // v.volume is kept without the output level, so unmuting or raising the master brings back the
    // right loudness: 0.5 at master 0.4 is sent as 0.2.
    for (const Voice& v : mVoices)
        if (sounding(v)) mOutput->setVolume(v.id, v.volume * outputLevel());
}

double AudioSystem::audioTime() const {
    const double now = mPaused ? mPausedAt : mWorld.time().unscaledTime;
    return now - mPausedTotal;
}

double AudioSystem::clockOf(const Voice& v) const {
    return v.ignorePause ? mWorld.time().unscaledTime : audioTime();
}

bool AudioSystem::sounding(const Voice& v) const {
    // A loop has an infinite duration and so passes this test until it is stopped.
    return clockOf(v) < v.start + v.duration;
}

const AudioSystem::Voice* AudioSystem::find(VoiceId voice) const {
    if (voice == 0) return nullptr;
    for (const Voice& v : mVoices)
        if (v.id == voice) return &v;
    return nullptr;
}

VoiceId AudioSystem::play(const ClipPtr& clip, const VoiceOptions& options, Component* owner) {
    const std::string source = owner ? owner->name() : std::string();
    if (!clip || clip->samples.empty()) {
        mWorld.log().warn("Audio: nothing to play for '{}': no clip or an empty one", source);
        return 0;
    }
    if (!(options.pitch > 0) || !std::isfinite(options.pitch)) {
        mWorld.log().warn("Audio: clip '{}' cannot play at pitch {}; pitch must be above 0",
                          clip->name, options.pitch);
        return 0;
    }
    dropFinished();
    Voice v;
    v.clip = clip;
    v.owner = Ref<Component>(owner);
    // The plain address outlives the Ref, which lets dropFinished() tell a voice whose owner is
    // gone from one that never had an owner.
    v.ownerKey = owner;
    v.volume = std::isfinite(options.volume) ? std::clamp(options.volume, 0.0f, 1.0f) : 0.0f;
    v.ignorePause = options.ignorePause;
    // Length in real seconds: a 2 s clip at pitch 2 takes 1 s.
    v.length = static_cast<double>(clip->length()) / static_cast<double>(options.pitch);
    if (!options.loop) v.duration = v.length;
    // clockOf() reads ignorePause, so that field must be set first; a start taken from the wrong
    // clock would be off by all the time spent paused.
    v.start = clockOf(v);

    PlayRequest request;
    request.clip = clip;
    request.volume = v.volume * outputLevel();
    request.loop = options.loop;
    request.pitch = options.pitch;
    request.ignorePause = options.ignorePause;
    request.source = source;
    v.id = mOutput->play(request);
    if (v.id == 0) return 0;  // the output is out of voices; the game plays on
    mVoices.push_back(std::move(v));
    return mVoices.back().id;
}

VoiceId AudioSystem::playOneShot(std::string_view clipName, float volume, bool ignorePause) {
    ClipPtr c = clip(clipName);
    if (!c) return 0;
    VoiceOptions o;
    o.volume = volume;
    o.ignorePause = ignorePause;
    return play(c, o);
}

void AudioSystem::stop(VoiceId voice) {
    auto it = std::find_if(mVoices.begin(), mVoices.end(),
                           [&](const Voice& v) { return voice != 0 && v.id == voice; });
    if (it == mVoices.end()) return;
    if (sounding(*it)) mOutput->stop(it->id);
    mVoices.erase(it);
}

void AudioSystem::stopAll(const Component& owner) {
    std::erase_if(mVoices, [&](const Voice& v) {
        // Only addresses are compared here, so this also works while the owner is being destroyed.
        if (v.ownerKey != &owner) return false;
        if (sounding(v)) mOutput->stop(v.id);
        return true;
    });
}

void AudioSystem::setVoiceVolume(VoiceId voice, float volume) {
    for (Voice& v : mVoices) {
        if (v.id != voice || voice == 0) continue;
        v.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
        if (sounding(v)) mOutput->setVolume(v.id, v.volume * outputLevel());
        return;
    }
}

bool AudioSystem::isSounding(VoiceId voice) const {
    const Voice* v = find(voice);
    return v && sounding(*v);
}

double AudioSystem::voicePosition(VoiceId voice) const {
    const Voice* v = find(voice);
    if (!v || !sounding(*v)) return 0;
    const double t = clockOf(*v) - v->start;
    // Wraps a loop: 4 s into a clip of 1.5 s gives 1 s. The result is in playing time, after the
    // pitch, not a place in the samples.
    return v->length > 0 ? std::fmod(t, v->length) : 0.0;
}

std::size_t AudioSystem::soundingCount() const {
    return static_cast<std::size_t>(
        std::count_if(mVoices.begin(), mVoices.end(), [&](const Voice& v) { return sounding(v); }));
}

void AudioSystem::afterMovement(World&, float) {
    dropFinished();
}

void AudioSystem::dropFinished() {
    std::erase_if(mVoices, [&](const Voice& v) {
        if (!sounding(v)) return true;
        // The owner was destroyed while its voice still sounded; without this a loop would never
        // end.
        if (v.ownerKey && !v.owner) {
            mOutput->stop(v.id);
            return true;
        }
        return false;
    });
}

void AudioSystem::forgetVoices() {
    if (mOutput)
        for (const Voice& v : mVoices)
            if (sounding(v)) mOutput->stop(v.id);
    mVoices.clear();
}

}  // namespace engine::audio
