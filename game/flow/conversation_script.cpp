/*
 * Types the two lines of a cut scene one after the other and then closes the scene. showStatement
 * fixes the conversation index and starts the first line, and timed operations lead on to the
 * second line and the button. disableobjects is the way out: it clears the panel and, on the
 * levels it recognises, passes the end on to the active phone call.
 */
#include "game/flow/conversation_script.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/flow/game_controller.h"
#include "game/flow/phone_call.h"
#include "game/flow/typewriter.h"
#include "game/state/global_script.h"
#include "game/state/prefs.h"

namespace game::flow {

using engine::GameObject;
using state::Global_Script;
namespace prefs = state::prefs;

namespace {
engine::audio::AudioSource* typingSound(engine::World& world) {
    GameObject* sound = world.find("TypingSound");
    return sound ? sound->getComponent<engine::audio::AudioSource>() : nullptr;
}

void hide(const engine::Ref<GameObject>& object) {
    if (GameObject* o = object.get()) o->setActive(false);
}
}  // namespace

void Conversation_Script::onCreate() {
    instance = this;
    defineOperation("showStatement1", [this] { showStatement1(); });
    defineOperation("startButton", [this] { startButton(); });
}

void Conversation_Script::onDestroy() {
    if (instance.get() == this) instance.reset();
}

// Both lines go through here and share the index n. The texts are captured by reference, so they
// must outlive the sequence; the callers pass member vectors.
void Conversation_Script::type(const engine::Ref<engine::ui::Text>& line,
                               const std::vector<std::string>& texts) {
    TypewriterSteps steps;
    steps.clearOnlyIfNotEmpty = true;
    steps.readSource = [this, &texts] {
        // The index is checked when the text is read: with 2 texts, n = 2 or n = -1 yields an
        // empty string instead of reading outside the vector.
        if (n < 0 || n >= static_cast<int>(texts.size())) return std::string();
        return texts[static_cast<std::size_t>(n)];
    };
    steps.onReadSource = [this] {
        if (auto* s = typingSound(world())) s->play();
    };
    steps.onFinished = [this] {
        if (auto* s = typingSound(world())) s->stop();
    };
    startSequence(typewriter(line, std::move(steps)));
}

void Conversation_Script::showStatement() {
    // The phone call stores its chosen index in CutSceneVar before this runs, and the second line
    // reuses the same n.
    n = Global_Script::CutSceneVar;
    type(missionbottom, bottomstatements);
    invoke("showStatement1", 7);
}

void Conversation_Script::showStatement1() {
    type(missionbottom1, bottomstatements1);
    invoke("startButton", 5);
}

void Conversation_Script::startButton() {
    if (GameObject* b = buttonEnable.get()) b->setActive(true);
}

void Conversation_Script::disableobjects() {
    hide(statementPanel);
    hide(buttonEnable);
    for (auto* line : {missionbottom.get(), missionbottom1.get()})
        if (line && !line->text().empty()) line->setText("");
    auto cutScene = [this](std::size_t i) {
        if (i < disableCutScenes.size()) hide(disableCutScenes[i]);
    };
    // In the career, level 6 hides entry 0 and level 0 hides entry 1; outside it the pairs are 6
    // with 0 and 7 with 1. Any other level returns, so the phone call below is not told to end.
    if (world().prefs().getInt(prefs::kCareerMode) == prefs::kCareerModeOn) {
        const int levelindex = world().prefs().getInt(prefs::kCareerLevel);
        if (levelindex == 6)
            cutScene(0);
        else if (levelindex == 0)
            cutScene(1);
        else
            return;
    } else {
        const int play = Global_Script::CurrLevelPlay;
        if (play == 7)
            cutScene(1);
        else if (play == 6)
            cutScene(0);
        else
            return;
        if (MissionController* c = freeModeController()) {
            c->ClearUI(false);
            if (GameObject* j = c->playerJoystick.get()) j->setActive(true);
        }
    }
    if (PhoneCallCutScene* call = PhoneCallCutScene::active()) call->objectDisable();
}

}  // namespace game::flow
