#pragma once
// Conversation_Script: the two-line conversation of the cut scenes. Line one is typed at
// once, line two 7 s later and the continue button shown 12 s after the start, whether or
// not the lines have finished typing; continuing ends the cut scene of the level.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Text;
}

namespace game::flow {

class Conversation_Script : public engine::Component {
  public:
    inline static engine::Ref<Conversation_Script> instance;

    // 0 the accident scene, 1 the phone-call scene.
    std::vector<engine::Ref<engine::GameObject>> disableCutScenes;
    engine::Ref<engine::GameObject> statementPanel;
    engine::Ref<engine::GameObject> buttonEnable;
    engine::Ref<engine::ui::Text> missionbottom;
    engine::Ref<engine::ui::Text> missionbottom1;
    std::vector<std::string> bottomstatements;
    std::vector<std::string> bottomstatements1;
    int n = 0;

    void onCreate() override;
    void onDestroy() override;

    void showStatement();
    void showStatement1();
    void startButton();
    void disableobjects();

  private:
    void type(const engine::Ref<engine::ui::Text>& line, const std::vector<std::string>& texts);
};

}  // namespace game::flow
