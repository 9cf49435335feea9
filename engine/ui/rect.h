#pragma once
// An axis-aligned rectangle in screen pixels (origin bottom-left) or canvas units.

#include "engine/core/math.h"

namespace engine::ui {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    static Rect fromMinSize(Vec2 min, Vec2 size) { return {min.x, min.y, size.x, size.y}; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside, so neighbouring widgets leave no gap between them.
    bool contains(Vec2 p) const {
        return width >= 0 && height >= 0 && p.x >= x && p.x <= x + width && p.y >= y &&
               p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine::ui
