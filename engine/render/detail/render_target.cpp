/*
 * Keeps an offscreen framebuffer with a colour and a depth-stencil renderbuffer, and copies its
 * picture out by blitting. bind makes or remakes the storage and must have succeeded before
 * present or blitTo read from it. A framebuffer name of zero means nothing is allocated, which is
 * how release leaves it and what bind tests for.
 */
#include "engine/render/detail/render_target.h"

#include "engine/render/detail/gl.h"

namespace engine::render::detail {

RenderTarget::~RenderTarget() {
    release();
}

void RenderTarget::release() {
    if (mFramebuffer) glDeleteFramebuffers(1, &mFramebuffer);
    if (mColour) glDeleteRenderbuffers(1, &mColour);
    if (mDepth) glDeleteRenderbuffers(1, &mDepth);
    // Zeroed names make a repeated release do nothing and make the next bind build everything
    // again.
    mFramebuffer = mColour = mDepth = 0;
    mSize = {0, 0};
}

bool RenderTarget::bind(Resolution size) {
    if (size != mSize || !mFramebuffer) {
        release();
        glGenFramebuffers(1, &mFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glGenRenderbuffers(1, &mColour);
        glBindRenderbuffer(GL_RENDERBUFFER, mColour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width, size.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColour);
        glGenRenderbuffers(1, &mDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.width, size.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  mDepth);
        // On failure the window's framebuffer is bound again and the partial target freed, so the
        // next bind starts afresh.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            release();
            return false;
        }
        mSize = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    return true;
}

void RenderTarget::present() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Scissoring clips blits too, so a camera's leftover rectangle would cut the copy.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, mSize.width, mSize.height, 0, 0, mSize.width, mSize.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::blitTo(unsigned framebuffer, Resolution size) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, mSize.width, mSize.height, 0, 0, size.width, size.height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Leaves the destination bound for reading as well as drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace engine::render::detail
