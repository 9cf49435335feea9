/*
 * Scales a text from a base size kept in a component on its own object.
 */
#include "game/flow/reading_size.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/state/accessibility.h"

namespace game::flow {

namespace {
// The size the scene gave the text.
class DesignedFontSize : public engine::Component {
  public:
    explicit DesignedFontSize(float size) : value(size) {}
    float value;
};
}  // namespace

void sizeForReading(engine::ui::Text& text, bool large) {
    auto* designed = text.gameObject().getComponent<DesignedFontSize>();
    // The first call captures whatever size the text has then, so it must come before other code
    // resizes it. Later calls reuse that value.
    if (!designed) designed = &text.gameObject().addComponent<DesignedFontSize>(text.fontSize());
    const float wanted = designed->value * (large ? state::kLargeTextScale : 1.0f);
    // An unchanged size skips the setter.
    if (text.fontSize() != wanted) text.setFontSize(wanted);
}

}  // namespace game::flow
