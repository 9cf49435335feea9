/*
 * Registers a crate template and a director that, once started, places three crates, schedules a
 * delayed log line and runs a coroutine that loads the second scene. The coroutine holds
 * activation back until the load reports 0.9, then releases it, and the object in the second scene
 * logs the arrival. The template has to be defined before the director starts, because the crates
 * are made from it by name.
 */
#include "scenes/demo/demo_scene.h"

#include <memory>

#include "engine/core/sequence.h"
#include "engine/core/world.h"

namespace scenes {

using namespace engine;

namespace {

class Spinner : public Component {
public:
    // Scaled by the frame time, so a crate turns 90 degrees a second at any frame rate and a full
    // turn takes 4 seconds.
    void onFrame() override { transform().rotate({0, 90.0f * world().time().deltaTime, 0}); }
};

class DemoDirector : public Component {
public:
    void onCreate() override {
        defineOperation("announce", [this] {
            world().log().info("Delayed call after {:.1f} s", world().time().time);
        });
    }

    void onStart() override {
        for (int i = 0; i < 3; ++i) {
            GameObject* crate = world().templates().create(
                "crate", {static_cast<float>(i) * 2.0f, 0.5f, 0.0f}, identityRotation());
            if (crate) world().log().info("Made {} {}", crate->name(), i);
        }
        invoke("announce", 2.0f);
        startSequence(run());
    }

private:
    Sequence run() {
        world().log().info("Sequence started");
        co_await wait::seconds(1.0);
        world().log().info("Sequence waited 1 s of game time");
        co_await wait::seconds(2.0);
        auto load = world().scenes().loadSceneAsync("DemoNext");
        if (!load) co_return;
        load->allowSceneActivation = false;
        world().log().info("Loading DemoNext in the background");
        // The flag test inside the loop makes the release, and its log line, happen once even if
        // progress stays at 0.9 or above for several frames.
        while (!load->isDone()) {
            if (load->progress() >= 0.9f && !load->allowSceneActivation) {
                world().log().info("DemoNext ready at {:.1f}; activating", load->progress());
                load->allowSceneActivation = true;
            }
            // Gives the frame back to the game; without it the loop would spin inside a single
            // frame.
            co_await wait::frame();
        }
    }
};

class DemoArrival : public Component {
public:
    void onStart() override {
        world().log().info("Arrived in {} with {} objects", world().scenes().currentName(),
                           world().objectCount());
    }
};

}  // namespace

void buildDemoScene(World& world) {
    world.templates().define("crate", [](GameObject& root) {
        root.setTag("Crate");
        root.addComponent<Spinner>();
    });
    world.createObject("director").addComponent<DemoDirector>();
}

void buildDemoNextScene(World& world) { world.createObject("arrival").addComponent<DemoArrival>(); }

}  // namespace scenes
