/*
 * Oscillators and filters keep state and yield one sample per call at kSampleRate, so each needs
 * its own object per sound. Envelopes depend only on the time passed in, and the remaining
 * functions shape whole buffers. toClip() cuts off whatever exceeds [-1, 1], so levels need
 * settling before it.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace engine::audio::synth {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kRate = static_cast<float>(kSampleRate);
}  // namespace

std::uint64_t seedFor(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

void OnePole::setCutoff(float cutoffHz) {
    const float hz = std::clamp(cutoffHz, 1.0f, kRate * 0.45f);
    // The share of the gap to the input that the state closes per sample. At the upper clamp it is
    // 1 - exp(-2.83), about 0.94.
    mCoeff = 1.0f - std::exp(-kTwoPi * hz / kRate);
}

void StateVariable::set(float cutoffHz, float q) {
    const float hz = std::clamp(cutoffHz, 10.0f, kRate / 6.0f);  // stable range of the form
    // At the upper clamp this is 2 * sin(pi / 6), so mF never exceeds 1.
    mF = 2.0f * std::sin(kTwoPi * 0.5f * hz / kRate);
    mDamp = 1.0f / std::max(q, 0.5f);
}

float StateVariable::band(float in) {
    // The order matters: the low state uses the previous band value, and `high` uses the new low.
    mLow += mF * mBand;
    const float high = in - mLow - mDamp * mBand;
    mBand += mF * high;
    return mBand;
}

void Oscillator::advance(float hz) {
    mPhase += hz / kRate;
    // Floor also wraps a negative step: -0.1 becomes 0.9.
    mPhase -= std::floor(mPhase);
}

float Oscillator::sine(float hz) {
    const float v = std::sin(kTwoPi * mPhase);
    advance(hz);
    return v;
}

float Oscillator::triangle(float hz) {
    const float v = 4.0f * std::fabs(mPhase - 0.5f) - 1.0f;
    advance(hz);
    return v;
}

float Oscillator::softSquare(float hz, int harmonics) {
    float v = 0;
    for (int k = 0; k < harmonics; ++k) {
        const float n = static_cast<float>(2 * k + 1);
        v += std::sin(kTwoPi * mPhase * n) / n;
    }
    advance(hz);
    return v;
}

// The sum is not scaled to 1: eight harmonics peak near 1.67.
float Oscillator::softSaw(float hz, int harmonics) {
    float v = 0;
    for (int k = 1; k <= harmonics; ++k) {
        const float n = static_cast<float>(k);
        v += std::sin(kTwoPi * mPhase * n) / n;
    }
    advance(hz);
    return v;
}

float decayEnvelope(float t, float decay) {
    return t < 0 ? 0.0f : std::exp(-t / std::max(decay, 1e-4f));
}

float attackDecay(float t, float attack, float decay) {
    if (t < 0) return 0;
    // With an attack of 0 this test fails, so there is no division by zero.
    if (t < attack) return t / attack;
    return decayEnvelope(t - attack, decay);
}

void addInto(Buffer& dst, const Buffer& src, std::size_t atFrame, float gain) {
    // Adding 100 frames at frame 50 grows an 80-frame buffer to 150.
    if (dst.size() < atFrame + src.size()) dst.resize(atFrame + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i)
        dst[atFrame + i] += src[i] * gain;
}

void normalize(Buffer& b, float peak) {
    float p = 0;
    for (float s : b)
        p = std::max(p, std::fabs(s));
    if (p <= 0) return;
    const float g = peak / p;
    for (float& s : b)
        s *= g;
}

void fadeEdges(Buffer& b, float fadeInSeconds, float fadeOutSeconds) {
    const std::size_t in = std::min(frames(fadeInSeconds), b.size());
    const std::size_t out = std::min(frames(fadeOutSeconds), b.size());
    for (std::size_t i = 0; i < in; ++i)
        b[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// With 1000 frames and an overlap of 100, old frames 900 to 999 fade out over frames 0 to 99.
// Frame 899 then wraps to nearly the old frame 900, its natural successor. An overlap above half
// the buffer changes nothing.
void makeLoopable(Buffer& b, std::size_t overlap) {
    if (overlap == 0 || overlap * 2 > b.size()) return;
    const std::size_t n = b.size() - overlap;
    for (std::size_t i = 0; i < overlap; ++i) {
        const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(overlap);
        const float fadeIn = std::sin(x * kTwoPi * 0.25f);
        const float fadeOut = std::cos(x * kTwoPi * 0.25f);
        b[i] = b[i] * fadeIn + b[n + i] * fadeOut;
    }
    b.resize(n);
}

AudioClip toClip(std::string_view name, Buffer samples) {
    for (float& s : samples)
        s = std::clamp(s, -1.0f, 1.0f);
    AudioClip clip;
    clip.name = std::string(name);
    clip.sampleRate = kSampleRate;
    clip.samples = std::move(samples);
    return clip;
}

}  // namespace engine::audio::synth
