/*
 * Opens an SDL window with an OpenGL context and wraps SDL's calls for size, full screen, swapping
 * and driver queries. open() starts SDL video, creates the window, then the context, and hands
 * both to a Window only once they exist; an early return leaves cleanup to Impl's destructor. Size
 * and full-screen calls work through that Impl, whose fullScreen flag follows the switches that
 * SDL accepted.
 */
#include "engine/render/window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/render/detail/gl.h"

namespace engine::render {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = false;
    bool fullScreen = false;

    // The context goes before the window it was made for. Either may still be null when open()
    // gives up halfway.
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

namespace {

void fail(std::string* error, const std::string& why) {
    if (error) *error = why;
}

// Video stays up once started: stopping it unloads the display and GL libraries, which the
// next window (a test's, a return from full screen on some systems) would load again.
bool startVideo(std::string* error) {
    // Set only after a successful start, so a failed attempt is tried again by the next open()
    // instead of being remembered.
    static bool started = false;
    if (started) return true;
    // With no Wayland session to reach, probing for one only prints the client library's
    // complaint; SDL_VIDEODRIVER in the environment still wins over this.
    if (!std::getenv("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fail(error, std::string("cannot start video: ") + SDL_GetError());
        return false;
    }
    started = true;
    return true;
}

// Only the exact value counts: a list such as "x11,offscreen" is not taken as asking for the
// offscreen driver.
bool offscreenAskedFor() {
    const char* env = std::getenv("SDL_VIDEODRIVER");
    return env && std::strcmp(env, "offscreen") == 0;
}

// SDL applies these attributes to the next context created, so each attempt sets all three again;
// otherwise the fallback would inherit the version and profile that just failed. ES asks for 3.0,
// core for 3.3.
SDL_GLContext createContext(SDL_Window* window, bool es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    return SDL_GL_CreateContext(window);
}

}  // namespace

std::shared_ptr<Window> Window::open(const WindowOptions& o, std::string* error) {
    // Touches and clicks are told apart by the engine, so SDL must not fake one from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!startVideo(error)) return nullptr;
    auto impl = std::make_unique<Impl>();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") == 0 && !o.allowOffscreen &&
        !offscreenAskedFor()) {
        fail(error, "no display to open a window on (set DISPLAY, or run under xvfb-run)");
        return nullptr;
    }

    // SDL picks the window's pixel format from these, so they must be set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    impl->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(o.width, 1), std::max(o.height, 1), flags);
    if (!impl->window) {
        fail(error, std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    // Phones and some embedded desktops only speak OpenGL ES; a desktop may be asked for it.
    const bool firstEs = o.preferGles;
    impl->context = createContext(impl->window, firstEs);
    impl->gles = firstEs && impl->context;
    // The second attempt asks for the other kind; gles records which of the two succeeded, not
    // which was preferred.
    if (!impl->context) {
        impl->context = createContext(impl->window, !firstEs);
        impl->gles = !firstEs && impl->context;
    }
    if (!impl->context) {
        fail(error, std::string("cannot make an OpenGL 3.3 or ES 3.0 context: ") + SDL_GetError());
        return nullptr;
    }
    // The swap interval applies to the current context, so the context is made current first.
    SDL_GL_MakeCurrent(impl->window, impl->context);
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    auto window = std::shared_ptr<Window>(new Window(std::move(impl)));
    if (o.fullScreen) window->setFullScreen(true);
    return window;
}

Window::Window(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
Window::~Window() = default;

Resolution Window::size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(mImpl->window, &w, &h);
    return {w, h};
}

void Window::setSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (mImpl->fullScreen) {
        // A full-screen window takes the display mode closest to the size asked.
        setFullScreen(true);
        return;
    }
    SDL_SetWindowSize(mImpl->window, width, height);
}

bool Window::fullScreen() const {
    return mImpl->fullScreen;
}

bool Window::setFullScreen(bool on) {
    if (!on) {
        if (SDL_SetWindowFullscreen(mImpl->window, 0) != 0) return false;
        mImpl->fullScreen = false;
        return true;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(mImpl->window, &w, &h);
    const int display = std::max(SDL_GetWindowDisplayIndex(mImpl->window), 0);
    SDL_DisplayMode want{};
    want.w = w;
    want.h = h;
    SDL_DisplayMode closest{};
    bool ok = false;
    // Only an exact match switches the display mode: a 1280x720 window uses a 1280x720 mode, but
    // for 1000x700 SDL may offer a larger one, which is turned down in favour of the desktop's
    // size below.
    if (SDL_GetClosestDisplayMode(display, &want, &closest) && closest.w == w && closest.h == h) {
        ok = SDL_SetWindowDisplayMode(mImpl->window, &closest) == 0 &&
             SDL_SetWindowFullscreen(mImpl->window, SDL_WINDOW_FULLSCREEN) == 0;
    }
    if (!ok) ok = SDL_SetWindowFullscreen(mImpl->window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    if (ok) mImpl->fullScreen = true;
    return ok;
}

void Window::setTitle(const std::string& title) {
    SDL_SetWindowTitle(mImpl->window, title.c_str());
}

bool Window::gles() const {
    return mImpl->gles;
}

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

std::string Window::glVersion() const {
    // glGetString needs a current context and can return null, from which a std::string must not
    // be built.
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return v ? v : "";
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(mImpl->window, mImpl->context);
}

void Window::swap() {
    SDL_GL_SwapWindow(mImpl->window);
}

void* Window::nativeWindow() const {
    return mImpl->window;
}

void* Window::nativeContext() const {
    return mImpl->context;
}

}  // namespace engine::render
