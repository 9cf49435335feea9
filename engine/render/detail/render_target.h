#pragma once
// Internal: a frame to be captured is drawn into a target of our own (colour and depth
// renderbuffers the size of the window) and then copied to the window. Its size follows the
// window at once, whatever the window system's buffers are doing, and a screenshot reads
// exactly the frame that was drawn.

#include "engine/core/device.h"

namespace engine::render::detail {

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Binds the target for drawing, remade first if the size changed. False if GL refused.
    bool bind(Resolution size);
    // Copies the picture to the window's own buffer.
    void present();
    // Copies the picture into `framebuffer` (0: the window's) stretched to `size`, smoothly.
    void blitTo(unsigned framebuffer, Resolution size);
    unsigned framebuffer() const { return mFramebuffer; }
    Resolution size() const { return mSize; }

  private:
    void release();
    unsigned mFramebuffer = 0;
    unsigned mColour = 0;
    unsigned mDepth = 0;
    Resolution mSize{0, 0};
};

}  // namespace engine::render::detail
