#pragma once
// Building blocks for the clips we synthesise: oscillators, seeded noise, one-pole and
// state-variable filters, envelopes, and the final shaping (peak normalising, fades, seamless
// loops). Internal to engine/audio; the rest of the tree asks ClipLibrary for clips by name.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/random.h"

namespace engine::audio::synth {

using Buffer = std::vector<float>;

inline std::size_t frames(float seconds) {
    return seconds <= 0 ? 0 : static_cast<std::size_t>(seconds * kSampleRate + 0.5f);
}
inline float secondsAt(std::size_t frame) {
    return static_cast<float>(frame) / static_cast<float>(kSampleRate);
}

// Stable across platforms and runs, unlike std::hash.
std::uint64_t seedFor(std::string_view name);

// White noise in [-1, 1] from a seeded source.
class Noise {
  public:
    explicit Noise(std::uint64_t seed) : mRandom(seed) {}
    float next() { return mRandom.value() * 2.0f - 1.0f; }

  private:
    Random mRandom;
};

// One-pole low-pass; high() gives the matching high-pass.
class OnePole {
  public:
    explicit OnePole(float cutoffHz) { setCutoff(cutoffHz); }
    void setCutoff(float cutoffHz);
    float low(float in) { return mState += mCoeff * (in - mState); }
    float high(float in) { return in - low(in); }

  private:
    float mCoeff = 1;
    float mState = 0;
};

// Chamberlin state-variable filter; band() is a band-pass around the cutoff.
class StateVariable {
  public:
    StateVariable(float cutoffHz, float q) { set(cutoffHz, q); }
    void set(float cutoffHz, float q);
    float band(float in);

  private:
    float mF = 0, mDamp = 1, mLow = 0, mBand = 0;
};

// Phase-accumulating oscillator, so a frequency sweep stays continuous.
class Oscillator {
  public:
    float sine(float hz);
    float triangle(float hz);
    // Band-limited enough for our use: a sum of the first odd harmonics.
    float softSquare(float hz, int harmonics = 5);
    // Sum of the first harmonics with amplitude 1/n.
    float softSaw(float hz, int harmonics = 8);
    float phase() const { return mPhase; }

  private:
    void advance(float hz);
    float mPhase = 0;  // in cycles, [0, 1)
};

// Instant attack then exponential decay with time constant `decay` seconds.
float decayEnvelope(float t, float decay);
// Linear attack over `attack` seconds, then exponential decay.
float attackDecay(float t, float attack, float decay);

void addInto(Buffer& dst, const Buffer& src, std::size_t atFrame, float gain = 1.0f);
// Scales so the loudest sample reads `peak` (a silent buffer is left alone).
void normalize(Buffer& b, float peak = 0.89f);
// Short linear fades at both ends, so a one-shot never starts or stops with a click.
void fadeEdges(Buffer& b, float fadeInSeconds, float fadeOutSeconds);
// Folds the last `overlap` frames over the first ones with an equal-power crossfade, so the
// clip loops without a seam; the result is `overlap` frames shorter.
void makeLoopable(Buffer& b, std::size_t overlap);

AudioClip toClip(std::string_view name, Buffer samples);

}  // namespace engine::audio::synth
