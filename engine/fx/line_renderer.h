#pragma once
// A line drawn through a list of points, for the renderer to draw: two or more positions, a
// width and a colour (RGBA, each 0..1) that each run from the start of the line to its end.
// Positions are in world space, or in the object's own space (following it as it moves)
// when useWorldSpace is off. Only enabled lines on active objects are drawn; a line of fewer
// than two points draws nothing.

#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::fx {

class LineRenderer : public Component {
  public:
    int positionCount() const { return static_cast<int>(mPositions.size()); }
    // Grows with points at the origin, or drops points from the end; negative is refused.
    void setPositionCount(int count);
    // An index outside the line is refused with a log line (the getter reads the origin).
    Vec3 position(int index) const;
    void setPosition(int index, const Vec3& position);
    void setPositions(std::span<const Vec3> positions);
    const std::vector<Vec3>& positions() const { return mPositions; }

    bool useWorldSpace() const { return mUseWorldSpace; }
    void setUseWorldSpace(bool on) { mUseWorldSpace = on; }

    // Widths in metres; negative or non-finite widths are refused.
    float startWidth() const { return mStartWidth; }
    float endWidth() const { return mEndWidth; }
    void setStartWidth(float width);
    void setEndWidth(float width);
    void setWidth(float width);

    const Vec4& startColour() const { return mStartColour; }
    const Vec4& endColour() const { return mEndColour; }
    void setStartColour(const Vec4& colour) { mStartColour = colour; }
    void setEndColour(const Vec4& colour) { mEndColour = colour; }
    void setColour(const Vec4& colour) { mStartColour = mEndColour = colour; }

    // A rope rather than a straight line: each span between two points droops at its middle
    // by `sag` of its length (0: straight), and strands twisting round it show as light and
    // dark bands `twist` metres apart (0: one plain colour). Refuses negative or non-finite
    // values.
    float sag() const { return mSag; }
    void setSag(float shareOfSpan);
    float twist() const { return mTwist; }
    void setTwist(float metres);

    // The points in world space whatever the setting, into `out` (cleared first).
    void worldPositions(std::vector<Vec3>& out) const;
    // The points the line is drawn through, in world space: its own, or with sag the curve
    // through them, in pieces short enough to show the strands. `out` keeps its memory.
    void shapedPoints(std::vector<Vec3>& out) const;
    // The colour at `t` along the line, `metres` from its start: banded by the strands.
    Vec4 shadeAt(float t, float metres) const;
    // Width and colour `t` of the way along the line's length (0 start, 1 end).
    float widthAt(float t) const;
    Vec4 colourAt(float t) const;

  private:
    bool refuseWidth(float width) const;

    std::vector<Vec3> mPositions{Vec3(0.0f), Vec3(0, 0, 1)};
    bool mUseWorldSpace = true;
    float mStartWidth = 0.1f;
    float mEndWidth = 0.1f;
    Vec4 mStartColour{1.0f};
    Vec4 mEndColour{1.0f};
    float mSag = 0;
    float mTwist = 0;
};

}  // namespace engine::fx
