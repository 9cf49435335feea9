/*
 * Moves a popup by a random offset when it starts and hides it through a delayed operation, which
 * is found by the name registered in onCreate.
 */
#include "game/world/floating_text.h"

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace game::world {

void FloatingText::onCreate() {
    defineOperation("disableObject", [this] { disableObject(); });
}

void FloatingText::onStart() {
    invoke("disableObject", DestroyTime);
    engine::Random& rnd = world().random();
    const engine::Vec3 r = RandomizeIntensity;
    // Each axis is drawn separately: an intensity of 10 gives an offset from -10 to 10, and 0
    // leaves that axis where it was.
    const engine::Vec3 offset(rnd.range(-r.x, r.x), rnd.range(-r.y, r.y), rnd.range(-r.z, r.z));
    // On the interface the offset moves the popup within its canvas.
    if (auto* rect = getComponent<engine::ui::RectTransform>())
        rect->setLocalPosition(rect->localPosition() + engine::Vec2(offset.x, offset.y));
    else
        transform().setLocalPosition(transform().localPosition() + offset);
}

void FloatingText::disableObject() {
    gameObject().setActive(false);
}

}  // namespace game::world
