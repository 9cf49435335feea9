/*
 * Puts popups with the extinguished percentage over the spot where water hits a fire. onStart
 * makes one hidden copy of the template, which later popups take their rotation from. While the
 * hose reports contact, onFrame asks for a popup whenever timerfalse is set; showing one clears
 * the flag and the timer sequence sets it again, so popups come at most about twice a second.
 */
#include "game/world/point_on_worldf.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/world/extinguishable_particle_system.h"
#include "game/world/floating_point.h"
#include "game/world/hose.h"
#include "game/world/water_hose_particles.h"

namespace game::world {

using engine::GameObject;

void PointOnWorldf::onStart() {
    timerfalse = true;
    GameObject* canvas = Canvas.get();
    if (!canvas) {
        world().log().warn("PointOnWorldf on '{}': no canvas; fire popups are off",
                           gameObject().name());
        return;
    }
    _hitpoint_Canvas = world().templates().create(Hitpoint_Canvas, {0, 0, 0},
                                                  engine::Quat(1, 0, 0, 0), &canvas->transform());
    // This copy stays hidden; it is only a reference, and without it no popup is made.
    if (GameObject* copy = _hitpoint_Canvas.get()) copy->setActive(false);
}

void PointOnWorldf::onFrame() {
    if (!Hose::iscolliding) return;
    if (timerfalse) ShowDamageOnCanvas(WaterHoseParticles::position);
}

void PointOnWorldf::ShowDamageOnCanvas(const engine::Vec3& hitpoint) {
    GameObject* canvas = Canvas.get();
    GameObject* copy = _hitpoint_Canvas.get();
    engine::render::Camera* camera = engine::render::Camera::main(world());
    if (!canvas || !copy || !camera) return;

    const engine::Vec3 p = camera->worldToScreenPoint(hitpoint);
    if (p.z <= 0) return;  // behind the camera: nothing to point at
    GameObject* popup = world().templates().create(
        Hitpoint_Canvas, {0, 0, 0}, copy->transform().rotation(), &canvas->transform());
    if (!popup) return;
    // Offset from the screen's centre, in the canvas's units so it lands over the hit.
    const int w = world().device().screenWidth(), h = world().device().screenHeight();
    // On a 1920 x 1080 screen a hit at (1200, 700) is (240, 160) from the centre; a canvas scale
    // of 2 makes that (120, 80).
    engine::Vec2 offset(p.x - static_cast<float>(w / 2), p.y - static_cast<float>(h / 2));
    if (auto* c = canvas->getComponent<engine::ui::Canvas>()) offset /= c->scaleFactor();
    if (auto* rect = popup->getComponent<engine::ui::RectTransform>())
        rect->setLocalPosition(offset);
    else
        popup->transform().setLocalPosition({offset.x, offset.y, 0});
    // Rounded to whole percent, so 37.4 is written as 37.
    if (auto* text = popup->getComponentInChildren<engine::ui::Text>(true))
        text->setText(
            popupNumber(std::round(std::fabs(ExtinguishableParticleSystem::Extinguesvalueonthis))));
    popup->setActive(true);
    // Cleared only once a popup is really up; the early returns above leave it set, so the next
    // frame can try again.
    timerfalse = false;
    startSequence(timer());
}

engine::Sequence PointOnWorldf::timer() {
    // The wait suspends this sequence alone, and frames go on running meanwhile.
    co_await engine::wait::seconds(0.5);
    timerfalse = true;
}

}  // namespace game::world
