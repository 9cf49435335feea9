#pragma once
// Player_Handler: on the hero, it turns his contact with tagged trigger volumes into mission
// events (mission givers, permission, people to rescue, fire-fighting spots, goals, hazard
// zones, the stolen item, money, leaving the mission area) and reports them to the
// controller of the current mode. It runs the fade to black that covers placing the hero in
// front of a mission giver, shows the flight trails while he is in the air, and carries: the
// rescue button's pick-up sequences and the hands pinned to the carried copy.
//
// What stays true:
// - A volume counts once per physics step however many of the hero's colliders touch it,
//   and he leaves it only when the last of them does.
// - A volume that is switched off or deactivated under him is not one he left: it neither
//   fails the level nor takes the rescue button away.
// - The placement in front of a mission giver runs exactly once per fade, when the screen is
//   black.
// - While carrying, getting into vehicles is off; it is back the first frame after.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine::anim {
class Animator;
}
namespace engine::ui {
class Image;
}
namespace engine::physics {
class Collider;
}

namespace game::player {

class Player_Handler : public engine::Component {
  public:
    // ---- class-wide ----
    // A rescued character is held in the hands.
    inline static bool ikActive = false;

    // ---- scene data ----
    engine::Ref<engine::GameObject> saveTrigger;
    // Rescue objects of levels 1, 3 and 6: the one waiting in the world, the carried copy on
    // the ground, the carried copy in flight.
    std::vector<engine::Ref<engine::GameObject>> Rescue;
    std::vector<engine::Ref<engine::GameObject>> RescuePET;
    std::vector<engine::Ref<engine::GameObject>> shockChar;
    // Hand targets on the ground and in flight.
    engine::Ref<engine::GameObject> rightHandObj;
    engine::Ref<engine::GameObject> leftHandObj;
    engine::Ref<engine::GameObject> FrightHandObj;
    engine::Ref<engine::GameObject> FleftHandObj;
    std::vector<engine::Ref<engine::GameObject>> Trails;
    engine::Ref<engine::anim::Animator> anim;
    engine::Ref<engine::GameObject> rescueButton;
    engine::Ref<engine::ui::Image> fadeImage;
    bool fading = false;
    bool fadeIn = false;
    bool fadeOut = false;
    int levelindex = 0;

    // ---- lifecycle ----
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onDisable() override;
    void onTriggerEnter(engine::physics::Collider& other) override;
    void onTriggerStay(engine::physics::Collider& other) override;
    void onTriggerExit(engine::physics::Collider& other) override;
    void onIkPass(int layer) override;

    // ---- the permission panel ----
    void allowPermission();
    void deniedPermission();
    void enablePermissionCol();

    // ---- placing the hero ----
    void resetPosition();
    void setPosition();
    // Starts the fade to black (or turns a running one back towards black).
    void startFade();

    // ---- carrying ----
    // The rescue button.
    void GetCharacter();
    engine::Sequence PickUpObject();
    engine::Sequence PickUpPET();
    engine::Sequence PickUpShockChar();

    // The free-mode level or the stored career level is n.
    bool isLevel(int n) const;

  private:
    void stayIn(engine::GameObject& other);
    void leave(engine::GameObject& other, bool volumeGone);
    void fadeStep(float dt);
    void showTrails(bool show);
    bool grounded(const engine::anim::Animator& a) const;
    engine::Sequence pickUp(std::vector<engine::Ref<engine::GameObject>>& array, int statement,
                            bool markerOnCharacter);
    void hideJoystick();
    std::vector<engine::Ref<engine::GameObject>>* carriedArray(int level);

    struct Touch {
        engine::Ref<engine::physics::Collider> volume;
        int contacts;
        std::uint64_t lastStep;
    };
    Touch* touch(const engine::physics::Collider& volume);
    std::vector<Touch> mTouching;
    std::uint64_t mStep = 0;
};

}  // namespace game::player
