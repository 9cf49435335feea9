// The splash: the title over the night city, the typed caption of the loading screen, and on
// the very first run the data-use consent card.

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/load_scene.h"
#include "game/frontend/load_splash.h"
#include "scenes/data_files.h"
#include "scenes/frontend/front_scenes.h"
#include "scenes/frontend/front_widgets.h"
#include "scenes/services.h"

namespace scenes {

using namespace engine;
using game::frontend::LoadSplash;

namespace {

// Here the action is a pointer to a member function, called through ->* on the resolved Ref; once
// the splash component is gone, a click does nothing.
template <class Fn>
std::function<void()> on(LoadSplash& s, Fn fn) {
    return [ref = Ref<LoadSplash>(s), fn] {
        if (LoadSplash* c = ref.get()) (c->*fn)();
    };
}

}  // namespace

// Both components are put on inactive objects, given their fields, and activated at the end.
// Turning either object on earlier would let its component start without its label, texts or
// consent card.
void buildSplashScene(World& world) {
    addSingleInstances(world);
    const front::Texts texts("splash.json", world.log());
    GameObject& canvas =
        front::screenCanvas(world, "splashCanvas", texts("title"), texts("subtitle"));

    // The loading screen's caption, typed while the splash waits.
    GameObject& screen = world.createObject("loadScreen");
    screen.setActive(false);
    auto& loadScene = screen.addComponent<game::flow::Load_Scene>();
    auto& caption = ui::label(canvas, "caption", "", 30, {{0.5f, 0.42f}, {0, 0}, {900, 50}});
    loadScene.dailog = caption;
    loadScene.sentences = texts("caption");
    // The last values are fallbacks for a data file that lacks the entry: 0.04 here, and 4 seconds
    // for the splash below.
    loadScene.TypingSpeed =
        dataValue(texts.data(), "/typing_speed", 0.04f, texts.log(), texts.file());

    GameObject& splashObject = world.createObject("splash");
    // Stays off until the consent card is built and assigned, because the component decides about
    // that card once it runs.
    splashObject.setActive(false);
    auto& splash = splashObject.addComponent<LoadSplash>();
    splash.privacyAddress =
        dataValue(texts.data(), "/privacy_address", std::string(), texts.log(), texts.file());
    splash.splashSeconds =
        dataValue(texts.data(), "/splash_seconds", 4.0f, texts.log(), texts.file());

    GameObject& consent = front::dialog(canvas, "consent", texts("consent_title"), "", {820, 470});
    GameObject& card = front::cardOf(consent);
    // The dialog was created with an empty message, and this larger label carries the consent text
    // instead.
    auto& body =
        ui::label(card, "body", texts("consent_body"), 28, {{0.5f, 1}, {0, -170}, {740, 150}});
    body.setAlignment(engine::ui::TextAlignment::MiddleCenter);
    front::bigButton(card, "acceptBtn", texts("accept"), {{0.5f, 0}, {170, 120}, {300, 96}},
                     on(splash, &LoadSplash::AcceptConsent), front::kGreen);
    front::bigButton(card, "declineBtn", texts("decline"), {{0.5f, 0}, {-170, 120}, {300, 96}},
                     on(splash, &LoadSplash::DeclineConsent), front::kGrey);
    front::bigButton(card, "privacyBtn", texts("privacy"), {{0.5f, 0}, {0, 40}, {320, 56}},
                     on(splash, &LoadSplash::PrivacyPolicy), {0.2f, 0.26f, 0.45f, 1}, 24);
    // Shown by the scene; the splash hides it at once on every run after the first.
    consent.setActive(true);
    splash.consent = consent;

    front::addMenuNavigation(canvas, {});
    screen.setActive(true);
    // Typing starts after the object is active and the label, sentence and speed are set.
    loadScene.Chating();
    // Last of all, so the splash starts with the whole screen in place.
    splashObject.setActive(true);
}

}  // namespace scenes
