#pragma once
// An image: a colour with alpha over an optional sprite, optionally filled only in part, as a
// health bar or a loading bar is. The fill amount is clamped to 0..1 whenever it is set.

#include <string>

#include "engine/ui/colour.h"
#include "engine/ui/rect.h"
#include "engine/ui/widget.h"

namespace engine::ui {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// Where the fill starts. Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom,
// Right, Top, Left (the edge the sweep starts from).
namespace fill_origin {
constexpr int Left = 0;
constexpr int Right = 1;
constexpr int Bottom = 0;
constexpr int Top = 1;
constexpr int RadialBottom = 0;
constexpr int RadialRight = 1;
constexpr int RadialTop = 2;
constexpr int RadialLeft = 3;
}  // namespace fill_origin

class Image final : public Widget {
  public:
    const Colour& colour() const { return mColour; }
    void setColour(const Colour& c) { mColour = c; }
    void setAlpha(float a) { mColour.a = clamp01(a); }
    const std::string& sprite() const { return mSprite; }
    void setSprite(std::string name) { mSprite = std::move(name); }

    FillMethod fillMethod() const { return mFillMethod; }
    void setFillMethod(FillMethod m) { mFillMethod = m; }
    int fillOrigin() const { return mFillOrigin; }
    void setFillOrigin(int origin) { mFillOrigin = origin; }
    bool fillClockwise() const { return mClockwise; }
    void setFillClockwise(bool on) { mClockwise = on; }
    float fillAmount() const { return mFillAmount; }
    // Clamped to 0..1; a value that is not a number reads as 0.
    void setFillAmount(float amount);

    // The part of `full` that shows for a horizontal or vertical fill (all of it otherwise;
    // a radial fill is cut when drawn).
    Rect filledRect(const Rect& full) const;

  private:
    Colour mColour;
    std::string mSprite;
    FillMethod mFillMethod = FillMethod::None;
    int mFillOrigin = 0;
    bool mClockwise = true;
    float mFillAmount = 1;
};

}  // namespace engine::ui
