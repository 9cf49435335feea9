/*
 * Finds a clip's loudest sample, 0 for an empty clip, and converts its samples to 16-bit integers.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

float AudioClip::peak() const {
    float p = 0;
    for (float s : samples)
        p = std::max(p, std::fabs(s));
    return p;
}

std::vector<std::int16_t> AudioClip::toInt16() const {
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Unclamped, a sample of 1.5 would scale to about 49150, past the 16-bit range.
        const float s = std::clamp(samples[i], -1.0f, 1.0f);
        out[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    }
    return out;
}

}  // namespace engine::audio
