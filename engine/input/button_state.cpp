#include "engine/input/button_state.h"

namespace engine::input {
namespace {
// Beyond this many unreported edges a pair is dropped, so a burst of taps cannot leave the
// button lagging frames behind the hand; the raw state stays exact.
constexpr std::uint8_t kMaxPending = 3;
}  // namespace

void ButtonState::down() {
    if (mRaw) return;
    mRaw = true;
    mPending = mPending >= kMaxPending ? static_cast<std::uint8_t>(mPending - 1)
                                       : static_cast<std::uint8_t>(mPending + 1);
}

void ButtonState::up() {
    if (!mRaw) return;
    mRaw = false;
    mPending = mPending >= kMaxPending ? static_cast<std::uint8_t>(mPending - 1)
                                       : static_cast<std::uint8_t>(mPending + 1);
}

void ButtonState::sample() {
    mPressed = false;
    mReleased = false;
    if (mPending == 0) return;
    --mPending;
    mHeld = !mHeld;
    mPressed = mHeld;
    mReleased = !mHeld;
}

void ButtonState::reset() {
    up();
}

}  // namespace engine::input
