#pragma once
// The frame state of one button: held, pressed this frame, released this frame. Raw downs and
// ups may arrive at any time between two samples; each sample turns at most one of them into
// a frame edge, so a press and release that both land inside one frame still read as
// pressed on that frame and released on the next. Nothing a player does is lost, and
// pressed and released each hold for exactly one whole frame.

#include <cstdint>

namespace engine::input {

class ButtonState {
  public:
    // Raw edges from a device or a script. A down while already down (key repeat) is ignored.
    void down();
    void up();
    void set(bool isDown) { isDown ? down() : up(); }
    // Advances one frame.
    void sample();
    // Lets go, as an up edge would: used when a control is hidden or disabled while held.
    void reset();

    bool held() const { return mHeld; }
    bool pressed() const { return mPressed; }
    bool released() const { return mReleased; }
    // The raw state after every edge received so far.
    bool rawDown() const { return mRaw; }

  private:
    bool mRaw = false;
    bool mHeld = false;
    bool mPressed = false;
    bool mReleased = false;
    // Edges received but not yet reported. They alternate, so a count says it all.
    std::uint8_t mPending = 0;
};

// Edges of a state that is recomputed whole every frame (a button fed by several sources).
class HeldEdges {
  public:
    void update(bool held) {
        mPressed = held && !mHeld;
        mReleased = !held && mHeld;
        mHeld = held;
    }
    bool held() const { return mHeld; }
    bool pressed() const { return mPressed; }
    bool released() const { return mReleased; }

  private:
    bool mHeld = false;
    bool mPressed = false;
    bool mReleased = false;
};

}  // namespace engine::input
