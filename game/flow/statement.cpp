/*
 * Types a mission statement, reveals the matching start button, then hands over to the controller
 * when that button is pressed. The career level stays in levelindex, while free mode rereads the
 * Global_Script counters as missions progress. Both kinds of statement share the index n, which
 * the typewriter reads only after its opening wait. The button handlers branch on mode first, then
 * on the level and statement that call for flight or the phone call.
 */
#include "game/flow/statement.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/typewriter.h"
#include "game/state/global_script.h"
#include "game/state/prefs.h"

namespace game::flow {

using engine::GameObject;
using engine::Ref;
using state::Global_Script;
namespace prefs = state::prefs;

namespace {
void showText(const Ref<engine::ui::Text>& text, bool active) {
    if (auto* t = text.get()) t->gameObject().setActive(active);
}

// The sound is found by object name, and a scene without that object or without an audio source on
// it is left silent.
void stopTypingSound(engine::World& world) {
    if (GameObject* sound = world.find("TypingSound"))
        if (auto* source = sound->getComponent<engine::audio::AudioSource>()) source->stop();
}
}  // namespace

void Statement::show(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

bool Statement::careerMode() {
    return world().prefs().getInt(prefs::kCareerMode) == prefs::kCareerModeOn;
}

std::string Statement::textAt(const std::vector<std::string>& list, int index) const {
    // A list shorter than the scene needs types nothing for the missing entries.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        world().log().warn("No statement text {} ({} given)", index, list.size());
        return {};
    }
    return list[static_cast<std::size_t>(index)];
}

void Statement::onStart() {
    // Publishes this panel as the current one; a later Statement that starts takes the place over.
    instance = this;
    int label = 0;
    if (careerMode()) {
        levelindex = world().prefs().getInt(prefs::kCareerLevel);
        label = levelindex;
    } else {
        level = Global_Script::CurrLevelIndex;
        label = level;
    }
    if (auto* t = levelnumber.get()) t->setText("MISSION " + std::to_string(label));
    // Career mode opens its statement as the scene starts. In free mode the panel waits for a call
    // to missionStatement.
    if (careerMode()) missionStatement();
}

void Statement::onDestroy() {
    // Clears the reference only while it still points here, so destroying an old panel does not
    // drop a newer one that has already registered.
    if (instance.get() == this) instance.reset();
}

// Exactly one of the two start buttons is switched on, which decides whether startMissionBottom's
// or startMissionHead's flow is offered next.
void Statement::finishTyping(bool bottom) {
    show(startBtnBottm, bottom);
    show(startBtnHead, !bottom);
    stopTypingSound(world());
}

void Statement::missionStatement() {
    // In free roam the statement opens whichever mission the hero walked into, so the label
    // names that one rather than the one the scene started with.
    if (!careerMode()) {
        level = Global_Script::CurrLevelPlay;
        if (auto* t = levelnumber.get()) t->setText("MISSION " + std::to_string(level));
    }
    showText(missionhead, false);
    showText(missionbottom, true);
    show(statementPanel, true);
    // The reader looks up n when the typewriter calls it, not when the sequence is created. The
    // empty middle callback means nothing happens at the moment of reading.
    startSequence(typewriter(
        missionbottom,
        {[this] { return textAt(bottomstatements, n); }, {}, [this] { finishTyping(true); }}));
    // Setting n after the start is still in time, because even instant text waits a frame before
    // reading. Moving this assignment behind a longer delay would type the previous entry.
    n = careerMode() ? levelindex : Global_Script::CurrLevelPlay;
}

void Statement::newMissionStatement() {
    showText(missionhead, true);
    showText(missionbottom, false);
    show(statementPanel, true);
    startSequence(typewriter(
        missionhead,
        {[this] { return textAt(headstatements, n); }, {}, [this] { finishTyping(false); }}));
    // Head statements follow the step within a mission, so free mode indexes them by
    // CurrStatement, where the opening statement uses CurrLevelPlay. Career mode uses the level
    // number for both lists.
    n = careerMode() ? levelindex : Global_Script::CurrStatement;
    world().log().info("{}", n);
}

void Statement::startMissionBottom() {
    ClickSound();
    if (!careerMode()) {
        if (MissionController* c = freeModeController()) {
            c->ClearUI(false);
            c->leveling();
            c->diableStatements(false);
            show(c->playerJoystick, true);
        }
        show(statementPanel, false);
        return;
    }
    CareerGamePlayManager* c = CareerGamePlayManager::instance.get();
    // These levels begin on the ground: the controller arms the level and the joystick comes back.
    if ((levelindex >= 1 && levelindex <= 5) || levelindex == 7) {
        if (c) {
            c->ClearUI(false);
            c->leveling();
            c->diableStatements(false);
            show(c->playerJoystick, true);
        }
        show(statementPanel, false);
    }
    // Level 6 begins with the flying check instead, and does not show the joystick here.
    if (levelindex == 6) {
        world().log().info("CheckLevel7");
        if (c) {
            c->leveling();
            c->checkFlying();
            c->ClearUI(true);
            show(statementPanel, false);
        }
    }
    // Only level 0 at statement 0 goes on to the phone call. Level 3, for example, has been armed
    // by the branch above and leaves here.
    if (levelindex != 0 || Global_Script::CurrStatement != 0) {
        world().log().info("CheckControl");
        return;
    }
    world().log().info("CheckLevel0");
    if (c) {
        show(c->phoneCallPanel, true);
        c->checkFlying();
        c->ClearUI(true);
    }
    show(statementPanel, false);
}

void Statement::startMissionHead() {
    ClickSound();
    // Hidden before any branching, since every path below leaves the panel closed.
    show(statementPanel, false);
    if (!careerMode()) {
        MissionController* c = freeModeController();
        const int play = Global_Script::CurrLevelPlay;
        auto& store = world().prefs();
        // An armed cut scene takes over mission 6: the level is armed and flight checked, but the
        // joystick is not shown. Once the preference holds another value, mission 6 takes the
        // ordinary path below.
        if (play == 6 && store.getInt(prefs::kCutScene0) == prefs::kCutSceneArmed) {
            if (c) {
                c->leveling();
                c->checkFlying();
            }
            return;
        }
        // Mission 7 does the same through the phone call panel, except at statement 7, which hands
        // control straight back to the player.
        if (play == 7 && Global_Script::CurrStatement != 7 &&
            store.getInt(prefs::kCutScene1) == prefs::kCutSceneArmed) {
            if (c) {
                show(c->phoneCallPanel, true);
                c->checkFlying();
                c->leveling();
            }
            return;
        }
        if (c) {
            c->ClearUI(false);
            show(c->playerJoystick, true);
        }
        return;
    }
    CareerGamePlayManager* c = CareerGamePlayManager::instance.get();
    // There is no return here: level 6 also passes the next test, so its interface and joystick
    // are restored after the flying check.
    if (levelindex == 6 && c) {
        c->leveling();
        c->checkFlying();
    }
    // Later steps simply resume play; the phone call below is kept for the very first statement of
    // level 0.
    if (levelindex != 0 || Global_Script::CurrStatement != 0) {
        if (c) {
            c->ClearUI(false);
            show(c->playerJoystick, true);
        }
        return;
    }
    if (c) {
        show(c->phoneCallPanel, true);
        c->checkFlying();
        c->ClearUI(true);
    }
}

void Statement::ClickSound() {
    if (auto* source = getComponent<engine::audio::AudioSource>()) source->playOneShot(buttonSound);
}

}  // namespace game::flow
