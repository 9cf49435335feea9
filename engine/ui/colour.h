#pragma once
// A colour with alpha, each channel 0..1.

namespace engine::ui {

struct Colour {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    bool operator==(const Colour&) const = default;

    static constexpr Colour white() { return {1, 1, 1, 1}; }
    static constexpr Colour black() { return {0, 0, 0, 1}; }
    static constexpr Colour clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine::ui
