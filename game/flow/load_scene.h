#pragma once
// Load_Scene: the loading screen that goes to a scene by its build index. load_screen shows
// the screen and loads the scene in the background; the bar shows the load's own progress
// and is full as soon as the load reaches 0.9, when activation is allowed. Chating types the
// screen's caption one character at a time onto what the caption already shows.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/core/sequence.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game::flow {

class Load_Scene : public engine::Component {
  public:
    engine::Ref<engine::GameObject> load;
    engine::Ref<engine::ui::Image> filling;
    std::shared_ptr<engine::SceneLoad> asyn;
    engine::Ref<engine::ui::Text> dailog;
    std::string sentences;
    float TypingSpeed = 0.05f;

    void onStart() override;

    // For a button: shows the loading screen and loads the scene of that build index.
    void load_screen(int sceneIndex);
    void Chating();

  private:
    engine::Sequence loadingScreen(int sceneIndex);
    engine::Sequence chating();
};

}  // namespace game::flow
