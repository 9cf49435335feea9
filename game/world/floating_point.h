#pragma once
// FloatingPoint: the "+N" coins that pop up on the gameplay interface when the hero picks up
// money. It owns a fixed pool of texts used in turn: showing a number only activates the next
// text and sets it; what hides a text again belongs to the text (see FloatingText).

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Text;
}

namespace game::world {

class FloatingPoint : public engine::Component {
  public:
    // The live coin popup, set when it starts; empty when none is live.
    inline static engine::Ref<FloatingPoint> instance;

    // Pool of popup texts, used in turn.
    std::vector<engine::Ref<engine::ui::Text>> floatingText;
    // Next pool entry.
    int index = 0;

    void onStart() override;
    void onDestroy() override;

    // Shows "+score" on the next text of the pool, going back to the first past the end.
    void showFloatingText(float score);
};

// A number as the popups write it: the shortest decimal form that reads back the same
// ("50", "12.5").
std::string popupNumber(float value);

}  // namespace game::world
