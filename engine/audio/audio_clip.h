#pragma once
// A sound clip: mono PCM samples at a fixed rate, in floats within [-1, 1]. Clips are made in
// code (see ClipLibrary) and shared read-only between the sources that play them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

constexpr int kSampleRate = 44100;

struct AudioClip {
    std::string name;
    int sampleRate = kSampleRate;
    std::vector<float> samples;  // mono, each in [-1, 1]

    std::size_t frameCount() const { return samples.size(); }
    // Seconds of sound at pitch 1.
    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate)
                              : 0.0f;
    }
    float peak() const;
    // The same samples as signed 16-bit integers, clamped.
    std::vector<std::int16_t> toInt16() const;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine::audio
