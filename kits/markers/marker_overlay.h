#pragma once
// The marker overlay: draws the kit's current marker on the gameplay canvas. On screen it is
// a disc over the target with the marker's label and the distance under it; off screen the
// disc sits at the screen edge with a pointer toward the target and the distance, so the
// player always knows which way to go. Put it on the object of a Canvas; it makes its own
// widgets as children.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace kits::markers {

struct MarkerPlacement;

class MarkerOverlay : public engine::Component {
  public:
    float iconSize = 44;     // canvas units
    float pointerSize = 18;  // canvas units
    float fontSize = 28;     // canvas units: readable on a phone
    float edgeMargin = 60;   // pixels kept free at the screen edge

    // Whether the overlay shows a marker this frame, and where (pixels from bottom-left).
    bool showing() const { return mShowing; }
    engine::Vec2 shownAt() const { return mShownAt; }
    bool pointing() const { return mPointing; }
    const engine::ui::Text* distanceText() const { return mDistance.get(); }
    // The marker's icon in the disc (shown with the kit's shape cues) and the arrow that
    // replaces the plain pointer dot.
    const engine::ui::Text* iconText() const { return mGlyph.get(); }
    const engine::ui::Text* arrowText() const { return mArrow.get(); }

    void onCreate() override;
    void onAfterMovement() override;

  private:
    void hideAll();
    void place(engine::GameObject& o, engine::Vec2 pixels, float unitScale);
    void showAt(const MarkerPlacement& p);

    engine::Ref<engine::ui::Image> mIcon;
    engine::Ref<engine::ui::Image> mPointer;
    engine::Ref<engine::ui::Text> mLabel;
    engine::Ref<engine::ui::Text> mDistance;
    engine::Ref<engine::ui::Text> mGlyph;
    engine::Ref<engine::ui::Text> mArrow;
    std::string mShownGlyph;
    std::string mShownLabel;
    int mShownMetres = -1;
    bool mShowing = false;
    bool mPointing = false;
    engine::Vec2 mShownAt{0, 0};
};

}  // namespace kits::markers
