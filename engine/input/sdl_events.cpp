/*
 * Converts one SDL event at a time into at most one engine input event, keeping no state between
 * calls. The event type picks a branch, which drops what the engine has no counterpart for and
 * otherwise brings codes, positions and axis values into engine terms. Mouse and touch positions
 * both end up in pixels measured from the bottom-left corner. Gamepad buttons and axes are cast
 * straight across, which holds only while the assertions at the end do.
 */
#include "engine/input/sdl_events.h"

#include <SDL.h>

#include <algorithm>

namespace engine::input {

// Works on scancodes, which name physical key positions, so the result does not depend on the
// keyboard layout. Letters, 1 to 9 and F1 to F12 are mapped by offset: SDL_SCANCODE_C is two past
// A and becomes Key::A plus 2. The matching runs in Key must therefore stay unbroken and in the
// same order.
std::optional<Key> keyFromSdlScancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (scancode - SDL_SCANCODE_1));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
    switch (scancode) {
        // SDL places 0 after 9, not before 1, so it falls outside the digit run above and is
        // mapped by itself.
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        // Both Enter keys become one Key, so the receiver cannot tell them apart.
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightControl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        default:
            return std::nullopt;
    }
}

namespace {

// Side buttons have no MouseButton here and give nothing, which makes the caller drop the whole
// event.
std::optional<MouseButton> mouseButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

// SDL counts y down from the top edge. In a window 600 high, y = 0 becomes 600 and y = 599 becomes
// 1.
Vec2 windowPoint(int x, int y, Resolution screen) {
    return Vec2(static_cast<float>(x), static_cast<float>(screen.height - y));
}

// SDL gives finger positions as fractions of the window. At 1000 by 500, (0.25, 0.2) becomes (250,
// 400), the same space windowPoint uses.
Vec2 touchPoint(float x, float y, Resolution screen) {
    return Vec2(x * static_cast<float>(screen.width),
                (1.0f - y) * static_cast<float>(screen.height));
}

}  // namespace

std::optional<InputEvent> translateSdlEvent(const void* sdlEvent, Resolution screen) {
    if (!sdlEvent) return std::nullopt;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    using T = InputEvent::Type;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL sets repeat on the extra key downs of a held key; letting them through would
            // turn one press into many.
            if (e.key.repeat) return std::nullopt;
            auto key = keyFromSdlScancode(e.key.keysym.scancode);
            if (!key) return std::nullopt;
            return e.type == SDL_KEYDOWN ? InputEvent::keyDown(*key) : InputEvent::keyUp(*key);
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return InputEvent::mouseMove(windowPoint(e.motion.x, e.motion.y, screen));
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            auto button = mouseButtonFromSdl(e.button.button);
            if (!button) return std::nullopt;
            const Vec2 p = windowPoint(e.button.x, e.button.y, screen);
            return e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::mouseDown(*button, p)
                                                 : InputEvent::mouseUp(*button, p);
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            float y = static_cast<float>(e.wheel.y);
            // With flipped scrolling SDL reports the opposite sign, so a reported 2 becomes -2 and
            // the engine sees one convention on all systems.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            return InputEvent::mouseWheel(y);
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const T type = e.type == SDL_FINGERDOWN ? T::TouchDown
                           : e.type == SDL_FINGERUP ? T::TouchUp
                                                    : T::TouchMove;
            // The finger id goes along with each event so that the down, moves and up of one
            // finger can be matched while others are on the screen.
            return InputEvent::touch(type, static_cast<std::int64_t>(e.tfinger.fingerId),
                                     touchPoint(e.tfinger.x, e.tfinger.y, screen));
        }
        case SDL_CONTROLLERAXISMOTION: {
            // The axis number is unsigned, so the upper bound is the only check the cast needs.
            if (e.caxis.axis >= kGamepadAxisCount) return std::nullopt;
            // The raw value runs from -32768 to 32767. Dividing by 32767 makes the top exactly 1,
            // but the bottom comes out just below -1, hence the clamp.
            const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            return InputEvent::padAxis(static_cast<GamepadAxis>(e.caxis.axis), v);
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // SDL's controller buttons come in the order of ours.
            if (e.cbutton.button >= kGamepadButtonCount) return std::nullopt;
            return InputEvent::padButton(static_cast<GamepadButton>(e.cbutton.button),
                                         e.type == SDL_CONTROLLERBUTTONDOWN);
        case SDL_WINDOWEVENT:
            // Of the window events, only the two focus changes matter to input; moves, resizes and
            // the rest give nothing.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return InputEvent::focus(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) return InputEvent::focus(true);
            return std::nullopt;
        // A phone sends the app to the background without a window event.
        case SDL_APP_WILLENTERBACKGROUND:
            return InputEvent::focus(false);
        case SDL_APP_DIDENTERFOREGROUND:
            return InputEvent::focus(true);
        default:
            return std::nullopt;
    }
}

// These pin points of the numbering that the gamepad casts rely on. Inserting an enumerator
// between two pinned ones breaks the build, but swapping two between them does not, so keep that
// order by hand.
static_assert(SDL_CONTROLLER_BUTTON_A == static_cast<int>(GamepadButton::A));
static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT == static_cast<int>(GamepadButton::DPadRight));
static_assert(SDL_CONTROLLER_AXIS_LEFTX == static_cast<int>(GamepadAxis::LeftX));
static_assert(SDL_CONTROLLER_AXIS_TRIGGERRIGHT == static_cast<int>(GamepadAxis::TriggerRight));

}  // namespace engine::input
