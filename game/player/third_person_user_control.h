#pragma once
// ThirdPersonUserControl: the input driver of the hero's ground rig, on the same object as
// the ThirdPersonCharacter. Every frame it samples the jump, swing and roll requests; every
// physics step it turns the stick into a camera-relative movement vector and hands it, with
// crouch, jump and dock, to the character's Move.
//
// Control mode 1 reads the engine's axes "Horizontal" and "Vertical" and button "Jump";
// mode 2 the joystick kit's "HorizontalJoystick", "VerticalJoystick" and its buttons. The
// mode comes from the vehicle kit's control instance when there is one, else controlMode.
//
// What stays true:
// - m_Jump stays latched from the frame it was pressed until a Move has used it.
// - In mode 2 a jump starts only from the ground; pressing and holding "Jump" again in the
//   air asks for a rope swing instead.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace game::player {

class ThirdPersonCharacter;

class ThirdPersonUserControl : public engine::Component {
  public:
    static constexpr int kKeyboard = 1;
    static constexpr int kTouch = 2;
    // Used when the vehicle kit has no control instance.
    int controlMode = kTouch;

    engine::Ref<ThirdPersonCharacter> m_Character;
    // The main camera's object, or empty: world axes are used then.
    engine::Ref<engine::GameObject> m_Cam;
    engine::Vec3 m_CamForward{0, 0, 1};
    engine::Vec3 m_Move{0, 0, 0};
    bool m_Jump = false;
    bool jumped = false;
    float h = 0;
    float v = 0;

    // The mode in force now.
    int currentControlMode() const;
    // The movement vector the character's mode makes of stick (h, v); `sprint` is the kit's
    // "Sprint" held. In crawl mode the last vector is kept.
    engine::Vec3 moveVector(float h, float v, bool sprint);

    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;
};

}  // namespace game::player
