#pragma once
// LoadSplash: the first scene of a run. On the very first run it shows the data-use consent
// panel ("Consent" is written at once, so the panel comes once per installation even if the
// game is closed on it); the player's answer goes to "ConsentValue", where analytics reads
// it. Then, and on every later run at once, the scene of build index 1 follows after the
// splash time.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game::frontend {

inline constexpr int kConsentGiven = 1;
inline constexpr int kConsentRefused = 0;

class LoadSplash : public engine::Component {
  public:
    engine::Ref<engine::GameObject> consent;
    std::string privacyAddress;
    float splashSeconds = 4;

    void onCreate() override;
    void onStart() override;

    // The consent panel's answer buttons: the answer is stored, then the splash goes on.
    void AcceptConsent();
    void DeclineConsent();
    void MainMenu();
    void NextScene();
    void PrivacyPolicy();

  private:
    void answer(int value);
};

}  // namespace game::frontend
