#include "game/player/third_person_user_control.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/virtual_controls.h"
#include "engine/render/camera.h"
#include "game/player/action_latch.h"
#include "game/player/third_person_character.h"
#include "game/state/accessibility.h"
#include "kits/behaviour/behaviour_manager.h"
#include "kits/vehicle/control_mode.h"
#include "kits/vehicle/vehicle_control.h"

namespace game::player {

using engine::Vec3;

namespace {

constexpr float kWalkShare = 0.75f;

}  // namespace

void ThirdPersonUserControl::onStart() {
    if (auto* camera = engine::render::Camera::main(world())) {
        m_Cam = camera->gameObject();
    } else {
        world().log().warn(
            "Warning: no main camera found. Third person character needs a Camera tagged "
            "\"MainCamera\", for camera-relative controls.");
    }
    if (!m_Character) m_Character = getComponent<ThirdPersonCharacter>();
}

int ThirdPersonUserControl::currentControlMode() const {
    if (world().system<kits::vehicle::ControlModeTracker>())
        return kits::vehicle::controlModeOf(world());
    if (kits::vehicle::VehicleControl::instance)
        return kits::vehicle::VehicleControl::currentControlMode();
    return controlMode;
}

void ThirdPersonUserControl::onFrame() {
    ThirdPersonCharacter* character = m_Character.get();
    if (!character) return;
    const auto& kit = world().ensureSystem<engine::input::VirtualControls>();
    const int mode = currentControlMode();
    if (!m_Jump) {
        if (mode == kKeyboard) {
            m_Jump = world().ensureSystem<engine::input::Input>().buttonPressed("Jump");
        } else if (mode == kTouch) {
            if (character->m_IsGrounded) {
                jumped = false;
                m_Jump = kit.buttonPressed("Jump");
            }
            character->Swing = jumped && !character->m_IsGrounded && kit.buttonHeld("Jump");
            if (!jumped && kit.buttonReleased("Jump")) jumped = true;
        }
    }
    // A tap holds until the next physics step, so a frame without a step does not lose it;
    // that step uses it or drops it, so it never fires later (after a crawl, on landing).
    if (kit.buttonPressed("Roll")) character->Roll = true;
}

Vec3 ThirdPersonUserControl::moveVector(float stickH, float stickV, bool sprint) {
    ThirdPersonCharacter* character = m_Character.get();
    const CharacterCameraMode mode =
        character ? character->CameraMode : CharacterCameraMode::Adventure;
    if (mode == CharacterCameraMode::Crawller) return m_Move;

    Vec3 move;
    if (auto* cam = m_Cam.get()) {
        const engine::Transform& t = cam->transform();
        const Vec3 flat = t.forward() * Vec3(1, 0, 1);
        if (glm::dot(flat, flat) > 1e-12f) m_CamForward = glm::normalize(flat);
        move = stickV * m_CamForward + stickH * t.right();
    } else {
        // No camera: the world's own axes, and sprint runs along world forward.
        m_CamForward = engine::axis::forward;
        move = stickV * engine::axis::forward + stickH * engine::axis::right;
    }
    if (mode == CharacterCameraMode::Adventure) move = sprint ? m_CamForward : move * kWalkShare;
    return move;
}

void ThirdPersonUserControl::onPhysicsStep() {
    ThirdPersonCharacter* character = m_Character.get();
    if (!character) return;
    const auto& kit = world().ensureSystem<engine::input::VirtualControls>();
    const auto& input = world().ensureSystem<engine::input::Input>();
    if (currentControlMode() == kTouch) {
        h = kit.axis("HorizontalJoystick");
        v = kit.axis("VerticalJoystick");
    } else {
        h = input.axis("Horizontal");
        v = input.axis("Vertical");
    }
    const bool crouch = input.keyHeld(engine::input::Key::C);
    // The sprint runs on the stamina bar, as the flight boost does: an empty bar ends it until
    // the bar is back at a fifth.
    // Held or toggled, as the player chose. An empty bar ends a toggled sprint, so it does
    // not start again by itself when the bar is back; a held one comes back with the bar.
    auto& latch = world().ensureSystem<ActionLatch>();
    const auto mode = state::readAccessibility(world()).sprint;
    const bool wanted = latch.state("Sprint", mode).on;
    if (wanted && mode == state::PressMode::Toggle && !kits::behaviour::BehaviourManager::canSprint)
        latch.reset("Sprint");
    const bool sprint = wanted && kits::behaviour::BehaviourManager::canSprint;
    m_Move = moveVector(h, v, sprint);
    const bool dock = kit.buttonHeld("Dock");
    character->Move(m_Move, crouch, m_Jump, dock);
    m_Jump = false;
    character->Roll = false;
}

}  // namespace game::player
