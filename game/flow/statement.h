#pragma once
// Statement: the mission statement panel of both gameplay scenes. A bottom statement opens a
// level and a head statement announces each further step; each is typed onto the panel and
// ends with its start button, whose flow arms the level or hands control back through the
// controller of the current mode.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Text;
}

namespace game::flow {

class Statement : public engine::Component {
  public:
    inline static engine::Ref<Statement> instance;

    engine::Ref<engine::GameObject> statementPanel;
    engine::Ref<engine::GameObject> startBtnBottm;
    engine::Ref<engine::GameObject> startBtnHead;
    int level = 0;
    int levelindex = 0;
    int n = 0;
    engine::Ref<engine::ui::Text> missionhead;
    engine::Ref<engine::ui::Text> levelnumber;
    engine::Ref<engine::ui::Text> missionbottom;
    std::vector<std::string> headstatements;
    std::vector<std::string> bottomstatements;
    std::string buttonSound = "click";

    void onStart() override;
    void onDestroy() override;

    void missionStatement();
    void newMissionStatement();
    void startMissionBottom();
    void startMissionHead();
    void ClickSound();

  private:
    bool careerMode();
    std::string textAt(const std::vector<std::string>& list, int index) const;
    void finishTyping(bool bottom);
    static void show(const engine::Ref<engine::GameObject>& object, bool active);
};

}  // namespace game::flow
