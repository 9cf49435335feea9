/*
 * A trigger volume that handles a person and a car in different ways. A person only gets an
 * animation, while a car starts a chain of delayed calls in which `openDoor` schedules
 * `attendCall`, 23 s after the crash in all. `shocked` holds the car between those calls and also
 * blocks a second start by the same car. The live cut scene is looked up again at each step, so a
 * step is skipped when there is none.
 */
#include "game/world/electric_shock.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/flow/cut_scene_statement.h"
#include "kits/camera/smooth_follow.h"

namespace game::world {

using engine::GameObject;
using flow::cutSceneStatement;

namespace {
// The collider may sit on a part of the body or car; the name is on the object itself.
GameObject* namedAbove(GameObject& part, std::string_view name) {
    // The walk starts at the part itself and returns the nearest match on the way up.
    for (engine::Transform* t = &part.transform(); t; t = t->parent())
        if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
}

GameObject* cutSceneCamera() {
    cutSceneStatement* scene = cutSceneStatement::instance.get();
    return scene ? scene->mainCamera.get() : nullptr;
}
}  // namespace

void electricShock::onCreate() {
    // `invoke` finds these by name, so the strings must match those used below.
    defineOperation("openDoor", [this] { openDoor(); });
    defineOperation("attendCall", [this] { attendCall(); });
    defineOperation("disableCam", [this] { disableCam(); });
}

void electricShock::onTriggerEnter(engine::physics::Collider& other) {
    GameObject& part = other.gameObject();
    if (GameObject* person = namedAbove(part, "shockChar")) {
        world().log().info("shocked");
        if (auto* a = person->getComponentInChildren<engine::anim::Animator>(true))
            a->play("Dead", 0, 1);
        return;
    }
    GameObject* car = namedAbove(part, "ShockCar");
    // A car that rocks in and out of the box after the crash is still one crash: one call.
    if (!car || shocked.get() == car) return;
    world().log().info("shockedCar");
    if (GameObject* cam = cutSceneCamera()) {
        // Not null here: the camera was just reached through this same scene.
        cutSceneStatement* scene = cutSceneStatement::instance.get();
        // The crash view is the second entry, so the list needs at least two.
        if (auto* follow = cam->getComponentInChildren<kits::camera::SmoothFollow>(true);
            follow && scene->target.size() > 1)
            follow->setTarget(scene->target[1].get());
    }
    // Stored before the delayed call, since `openDoor` takes its car from here.
    shocked = *car;
    if (auto* a = getComponent<engine::anim::Animator>()) a->setEnabled(true);
    invoke("openDoor", 3);
}

void electricShock::openDoor() {
    if (GameObject* car = shocked.get())
        if (auto* a = car->getComponentInChildren<engine::anim::Animator>(true))
            a->setEnabled(true);
    // Scheduled even if the car has gone by now, so the story still goes on to the call.
    invoke("attendCall", 20);
}

void electricShock::attendCall() {
    if (cutSceneStatement* scene = cutSceneStatement::instance.get()) scene->attendCall();
}

void electricShock::disableCam() {
    if (GameObject* cam = cutSceneCamera())
        if (auto* c = cam->getComponentInChildren<engine::render::Camera>(true))
            c->setEnabled(false);
}

}  // namespace game::world
