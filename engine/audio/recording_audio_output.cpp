/*
 * Turns each call into an AudioEvent appended to one list, so the list keeps the order of the
 * calls. A play takes a fresh voice number, and later stops and volume changes look that play up
 * by voice to copy its clip and source. The queries filter or count the same list. Clearing it
 * also drops the plays those lookups need, while the voice counter runs on.
 */
#include "engine/audio/recording_audio_output.h"

#include <algorithm>

#include "engine/core/time.h"

namespace engine::audio {

double RecordingAudioOutput::now() const {
    return mTime ? mTime->unscaledTime : 0.0;
}

// Voice numbers are not reused, so the first match is the only one. The pointer leads into mEvents
// and dies when the list grows, so callers copy from it before they append.
const AudioEvent* RecordingAudioOutput::playOf(VoiceId voice) const {
    for (const AudioEvent& e : mEvents)
        if (e.kind == AudioEvent::Kind::Play && e.voice == voice) return &e;
    return nullptr;
}

VoiceId RecordingAudioOutput::play(const PlayRequest& request) {
    AudioEvent e;
    e.kind = AudioEvent::Kind::Play;
    e.voice = ++mLast;
    // A request without a clip is still recorded, under an empty name, and still gets a voice.
    e.clip = request.clip ? request.clip->name : std::string();
    e.source = request.source;
    e.volume = request.volume;
    e.loop = request.loop;
    e.pitch = request.pitch;
    e.time = now();
    mEvents.push_back(std::move(e));
    return mLast;
}

void RecordingAudioOutput::stop(VoiceId voice) {
    AudioEvent e;
    e.kind = AudioEvent::Kind::Stop;
    e.voice = voice;
    // A voice with no recorded play still leaves an event, with clip and source empty.
    if (const AudioEvent* p = playOf(voice)) {
        e.clip = p->clip;
        e.source = p->source;
    }
    e.time = now();
    mEvents.push_back(std::move(e));
}

void RecordingAudioOutput::setVolume(VoiceId voice, float volume) {
    AudioEvent e;
    e.kind = AudioEvent::Kind::Volume;
    e.voice = voice;
    if (const AudioEvent* p = playOf(voice)) {
        e.clip = p->clip;
        e.source = p->source;
    }
    e.volume = volume;
    e.time = now();
    mEvents.push_back(std::move(e));
}

void RecordingAudioOutput::pauseAll() {
    mPaused = true;
    AudioEvent e;
    e.kind = AudioEvent::Kind::PauseAll;
    e.time = now();
    mEvents.push_back(std::move(e));
}

void RecordingAudioOutput::resumeAll() {
    mPaused = false;
    AudioEvent e;
    e.kind = AudioEvent::Kind::ResumeAll;
    e.time = now();
    mEvents.push_back(std::move(e));
}

std::vector<AudioEvent> RecordingAudioOutput::played() const {
    std::vector<AudioEvent> out;
    for (const AudioEvent& e : mEvents)
        if (e.kind == AudioEvent::Kind::Play) out.push_back(e);
    return out;
}

std::vector<AudioEvent> RecordingAudioOutput::stopped() const {
    std::vector<AudioEvent> out;
    for (const AudioEvent& e : mEvents)
        if (e.kind == AudioEvent::Kind::Stop) out.push_back(e);
    return out;
}

std::size_t RecordingAudioOutput::playCount(std::string_view clip) const {
    return static_cast<std::size_t>(std::count_if(mEvents.begin(), mEvents.end(), [&](auto& e) {
        return e.kind == AudioEvent::Kind::Play && e.clip == clip;
    }));
}

std::size_t RecordingAudioOutput::count(AudioEvent::Kind kind) const {
    return static_cast<std::size_t>(std::count_if(
        mEvents.begin(), mEvents.end(), [&](const AudioEvent& e) { return e.kind == kind; }));
}

}  // namespace engine::audio
