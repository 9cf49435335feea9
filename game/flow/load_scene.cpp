/*
 * Runs two independent sequences, one switching scenes behind a progress bar and the other typing
 * a caption. The loading sequence polls its handle once a frame and decides when the new scene may
 * take over. Both look up their UI references at each use, so a missing bar or text is skipped
 * while the sequence carries on.
 */
#include "game/flow/load_scene.h"

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game::flow {

void Load_Scene::onStart() {
    world().setTimeScale(1);
}

void Load_Scene::load_screen(int sceneIndex) {
    startSequence(loadingScreen(sceneIndex));
}

void Load_Scene::Chating() {
    startSequence(chating());
}

engine::Sequence Load_Scene::loadingScreen(int sceneIndex) {
    world().setTimeScale(1);
    if (engine::GameObject* screen = load.get()) screen->setActive(true);
    asyn = world().scenes().loadSceneAsync(sceneIndex);
    if (!asyn) co_return;
    // Holds the finished scene back until the loop below has seen 0.9 and allowed the switch.
    asyn->allowSceneActivation = false;
    while (!asyn->isDone()) {
        float fill = asyn->progress();
        if (fill >= 0.9f) {
            fill = 1;
            asyn->allowSceneActivation = true;
        }
        if (auto* bar = filling.get()) bar->setFillAmount(fill);
        co_await engine::wait::frame();
    }
}

engine::Sequence Load_Scene::chating() {
    const std::string caption = sentences;
    for (std::size_t i = 0; i < caption.size();) {
        // One character, all of its bytes.
        std::size_t n = 1;
        // UTF-8 continuation bytes have the form 10xxxxxx. For the bytes C3 A9, the second masks
        // to 0x80, so n becomes 2 and both are appended together.
        while (i + n < caption.size() &&
               (static_cast<unsigned char>(caption[i + n]) & 0xC0) == 0x80)
            ++n;
        if (auto* text = dailog.get()) text->setText(text->text() + caption.substr(i, n));
        i += n;
        // A speed of 0 still types one character a frame.
        if (TypingSpeed > 0)
            co_await engine::wait::seconds(TypingSpeed);
        else
            co_await engine::wait::frame();
    }
}

}  // namespace game::flow
