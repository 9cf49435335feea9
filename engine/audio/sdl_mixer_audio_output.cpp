/*
 * Plays clips through SDL_mixer by pairing each voice number with a mixer channel. open() starts
 * the audio subsystem, then the device, then reads back its format, and undoes the earlier steps
 * if a later one fails. play() takes a converted chunk from a cache keyed by clip and rounded
 * pitch, starts it on an idle channel and notes the voice there. A channel keeps that number after
 * its sound ends, until a stop clears it or a new play overwrites it.
 */
#include "engine/audio/sdl_mixer_audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace engine::audio {

namespace {

constexpr int kFirstChannels = 16;
// Doubling from 16 gives 32, 64, 128 and 256; when all of those are busy, play() returns 0.
constexpr int kMaxChannels = 256;

// A clip converted for the device. The mixer reads `bytes` while the chunk plays, so both
// live until the output closes.
struct Chunk {
    // Mix_QuickLoad_RAW does not copy, so `chunk` points into this vector's storage. Moving a
    // Chunk keeps that storage in place; changing `bytes` after the load could leave the mixer
    // with a dead pointer.
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
};

// Pitch is quantised so that random pitch per footstep does not make a chunk per play.
int pitchKey(float pitch) {
    // Hundredths: 1.234 and 1.226 both give 123 and share one chunk.
    return static_cast<int>(std::lround(pitch * 100.0f));
}

// Linear interpolation: output sample i reads the input at i * rate, so a rate of 2 halves the
// length. At rate 1.5, i = 3 reads position 4.5, midway between samples 4 and 5.
std::vector<float> resampled(const std::vector<float>& in, float rate) {
    if (rate == 1.0f || in.empty()) return in;
    const auto n = static_cast<std::size_t>(static_cast<double>(in.size()) / rate);
    std::vector<float> out(std::max<std::size_t>(n, 1));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = static_cast<double>(i) * rate;
        // Both indices stop at the last sample, so a position near the end repeats it instead of
        // reading past the buffer.
        const auto a = std::min(static_cast<std::size_t>(x), in.size() - 1);
        const auto b = std::min(a + 1, in.size() - 1);
        const float f = static_cast<float>(x - static_cast<double>(a));
        out[i] = in[a] + (in[b] - in[a]) * f;
    }
    return out;
}

}  // namespace

struct SdlMixerAudioOutput::Impl {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    std::string driver;

    struct Channel {
        VoiceId voice = 0;
        bool ignorePause = false;
    };
    // Indexed by mixer channel number, so it has to grow together with the mixer's own channels.
    std::vector<Channel> mixer;
    // The key holds a bare address. heldClips keeps that clip alive, so a new clip cannot take the
    // same address and be given the old sound.
    std::map<std::pair<const AudioClip*, int>, Chunk> chunks;
    std::vector<ClipPtr> heldClips;  // the clips whose chunks we made stay alive with them
    VoiceId last = 0;
    bool paused = false;

    Mix_Chunk* chunkFor(const ClipPtr& clip, float pitch);
    int freeChannel();
    int channelOf(VoiceId voice) const;
};

Mix_Chunk* SdlMixerAudioOutput::Impl::chunkFor(const ClipPtr& clip, float pitch) {
    const auto key = std::make_pair(clip.get(), pitchKey(pitch));
    if (auto it = chunks.find(key); it != chunks.end()) return it->second.chunk;

    AudioClip shaped;
    // Uses the rounded pitch from the key, so the chunk does not depend on which of the pitches
    // sharing it came first.
    shaped.samples = resampled(clip->samples, static_cast<float>(key.second) / 100.0f);
    const std::vector<Sint16> pcm = shaped.toInt16();

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->sampleRate, format,
                          static_cast<Uint8>(channels), frequency) < 0)
        return nullptr;
    const int srcBytes = static_cast<int>(pcm.size() * sizeof(Sint16));
    Chunk c;
    // SDL converts in place and a step may need more room than the source, hence len_mult. 1000
    // mono samples are 2000 bytes; in stereo at the same rate and format they end as 4000.
    c.bytes.resize(static_cast<std::size_t>(srcBytes) * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(c.bytes.data(), pcm.data(), static_cast<std::size_t>(srcBytes));
    cvt.len = srcBytes;
    cvt.buf = c.bytes.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return nullptr;
    // Trimmed before the load, so the chunk's length covers the converted sound and not the spare
    // room behind it.
    c.bytes.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : srcBytes));
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) return nullptr;
    heldClips.push_back(clip);
    return chunks.emplace(key, std::move(c)).first->second.chunk;
}

// Takes the first idle channel, or doubles the count and returns the first new one: with 16 busy
// it asks for 32 and hands out channel 16. A paused channel counts as playing, so a paused voice
// keeps its place.
int SdlMixerAudioOutput::Impl::freeChannel() {
    for (std::size_t i = 0; i < mixer.size(); ++i)
        if (!Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    if (static_cast<int>(mixer.size()) >= kMaxChannels) return -1;
    const int first = static_cast<int>(mixer.size());
    const int want = std::min(kMaxChannels, first * 2);
    const int got = Mix_AllocateChannels(want);
    mixer.resize(static_cast<std::size_t>(std::max(got, first)));
    return got > first ? first : -1;
}

int SdlMixerAudioOutput::Impl::channelOf(VoiceId voice) const {
    // Unused channels hold voice 0, so a search for 0 would match one of them.
    if (voice == 0) return -1;
    for (std::size_t i = 0; i < mixer.size(); ++i)
        if (mixer[i].voice == voice) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<SdlMixerAudioOutput> SdlMixerAudioOutput::open(std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail(std::string("SDL audio cannot start: ") + SDL_GetError());
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        std::string why = std::string("the sound device cannot be opened: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(std::move(why));
    }
    auto impl = std::make_unique<Impl>();
    // The device may run at another rate or channel count than the one asked for; chunkFor()
    // converts to what is read here.
    if (!Mix_QuerySpec(&impl->frequency, &impl->format, &impl->channels)) {
        std::string why = std::string("the sound device reports no format: ") + Mix_GetError();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(std::move(why));
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    impl->driver = driver ? driver : "unknown";
    impl->mixer.resize(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)));
    return std::unique_ptr<SdlMixerAudioOutput>(new SdlMixerAudioOutput(std::move(impl)));
}

SdlMixerAudioOutput::SdlMixerAudioOutput(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

SdlMixerAudioOutput::~SdlMixerAudioOutput() {
    // Halt before freeing: the mixer thread must be done with every chunk.
    Mix_HaltChannel(-1);
    // These chunks do not own their samples: Mix_FreeChunk releases only the header, and the bytes
    // go when the map is cleared.
    for (auto& [key, c] : mImpl->chunks)
        Mix_FreeChunk(c.chunk);
    mImpl->chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

VoiceId SdlMixerAudioOutput::play(const PlayRequest& request) {
    if (!request.clip || request.clip->samples.empty() || request.pitch <= 0) return 0;
    Mix_Chunk* chunk = mImpl->chunkFor(request.clip, request.pitch);
    if (!chunk) return 0;
    const int ch = mImpl->freeChannel();
    if (ch < 0) return 0;
    // A channel keeps the volume of its last voice, so it is set on each play, before the sound
    // starts. A volume of 0.5 becomes 64 of 128.
    Mix_Volume(
        ch, static_cast<int>(std::lround(std::clamp(request.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(ch, chunk, request.loop ? -1 : 0) < 0) return 0;
    // A voice started during a pause is held at once, and resumeAll() releases it.
    if (mImpl->paused && !request.ignorePause) Mix_Pause(ch);
    const VoiceId id = ++mImpl->last;
    mImpl->mixer[static_cast<std::size_t>(ch)] = {id, request.ignorePause};
    return id;
}

void SdlMixerAudioOutput::stop(VoiceId voice) {
    const int ch = mImpl->channelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    // With the entry cleared, a later call for this voice finds no channel and does nothing.
    mImpl->mixer[static_cast<std::size_t>(ch)].voice = 0;
}

void SdlMixerAudioOutput::setVolume(VoiceId voice, float volume) {
    const int ch = mImpl->channelOf(voice);
    if (ch < 0) return;
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlMixerAudioOutput::pauseAll() {
    // Kept for play(), which has to hold voices that start after this loop has run.
    mImpl->paused = true;
    for (std::size_t i = 0; i < mImpl->mixer.size(); ++i)
        if (mImpl->mixer[i].voice && !mImpl->mixer[i].ignorePause) Mix_Pause(static_cast<int>(i));
}

void SdlMixerAudioOutput::resumeAll() {
    mImpl->paused = false;
    for (std::size_t i = 0; i < mImpl->mixer.size(); ++i)
        if (mImpl->mixer[i].voice && !mImpl->mixer[i].ignorePause) Mix_Resume(static_cast<int>(i));
}

std::string SdlMixerAudioOutput::description() const {
    return mImpl->driver + ", " + std::to_string(mImpl->frequency) + " Hz, " +
           std::to_string(mImpl->channels) + " channels";
}

int SdlMixerAudioOutput::mixerChannels() const {
    return static_cast<int>(mImpl->mixer.size());
}

// A paused voice still counts as sounding; one whose channel went to a newer voice does not.
bool SdlMixerAudioOutput::sounding(VoiceId voice) const {
    const int ch = mImpl->channelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

}  // namespace engine::audio
