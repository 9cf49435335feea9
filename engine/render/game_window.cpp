/*
 * Ties an SDL window to the world's device, renderer and input. Size and full-screen changes
 * travel both ways: followDevice applies the device's resolution to the window, tellDevice reports
 * the window's real state back, and the syncing flag keeps one from setting off the other.
 * pumpEvents drains SDL's queue, acts on closing, resizing, F11 and controller plugging, and
 * offers each event to the input translation as well. The state sits in a shared Impl, so that the
 * device's callback can hold it weakly.
 */
#include "engine/render/game_window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/sdl_events.h"
#include "engine/render/renderer.h"

namespace engine::render {

struct GameWindow::Impl {
    World* world = nullptr;
    // Shared with the renderer, which open hands the same pointer; the world, renderer and input
    // are plain borrowed pointers.
    std::shared_ptr<Window> window;
    Renderer* renderer = nullptr;
    input::Input* input = nullptr;
    std::vector<SDL_GameController*> controllers;
    bool controllerSystem = false;
    bool closed = false;
    // Set while the window tells the device of a size, so the device's answer is not
    // applied back to the window.
    bool syncing = false;

    // Controllers close before their subsystem does, and the window member is released only after
    // this body. The quit balances an init that succeeded, as SDL counts them.
    ~Impl() {
        for (SDL_GameController* c : controllers)
            SDL_GameControllerClose(c);
        if (controllerSystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    void followDevice(Resolution r, bool fullScreen) {
        if (syncing) return;
        if (fullScreen != window->fullScreen()) {
            // Full screen is left before the resize and entered after it, so in both directions
            // the new size is asked for while the window is in windowed mode.
            if (!fullScreen) window->setFullScreen(false);
            window->setSize(r.width, r.height);
            if (fullScreen && !window->setFullScreen(true))
                world->log().warn("The display refused full screen at {}x{}", r.width, r.height);
        } else {
            window->setSize(r.width, r.height);
        }
    }

    void tellDevice() {
        const Resolution size = window->size();
        Device& device = world->device();
        // Size events that bring no news stop here, so the device hears only of real differences
        // in size or mode.
        if (size == device.screen() && device.fullScreen() == window->fullScreen()) return;
        // A resolution callback made inside this call finds the flag set and returns at once;
        // otherwise the window would be resized in answer to its own resize.
        syncing = true;
        device.setResolution(size.width, size.height, window->fullScreen());
        syncing = false;
    }

    // The added event carries a device index, which shifts as devices come and go. The instance id
    // read after opening stays fixed, and it is what controllerRemoved is given.
    void controllerAdded(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) return;
        SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
        if (!c) {
            world->log().warn("Cannot open game controller {}: {}", deviceIndex, SDL_GetError());
            return;
        }
        // SDL counts the opens of one controller, so closing the duplicate handle in the loop
        // leaves the first one usable.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        for (SDL_GameController* open : controllers)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open)) == id) {
                // Already open: SDL reports controllers present at start-up twice.
                SDL_GameControllerClose(c);
                return;
            }
        controllers.push_back(c);
        const char* name = SDL_GameControllerName(c);
        world->log().info("Game controller connected: {}", name ? name : "unnamed");
    }

    void controllerRemoved(SDL_JoystickID id) {
        auto it = std::find_if(controllers.begin(), controllers.end(), [&](SDL_GameController* c) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
        });
        // An id that is not in the list, for instance after a failed open, is ignored.
        if (it == controllers.end()) return;
        SDL_GameControllerClose(*it);
        controllers.erase(it);
        world->log().info("Game controller disconnected");
        // A stick held when the pad went away must not stay held.
        if (controllers.empty()) {
            for (int a = 0; a < input::kGamepadAxisCount; ++a)
                input->feedDeviceEvent(
                    input::InputEvent::padAxis(static_cast<input::GamepadAxis>(a), 0));
            for (int b = 0; b < input::kGamepadButtonCount; ++b)
                input->feedDeviceEvent(
                    input::InputEvent::padButton(static_cast<input::GamepadButton>(b), false));
        }
    }
};

std::unique_ptr<GameWindow> GameWindow::open(World& world, WindowOptions options,
                                             std::string* error) {
    // The installed Renderer doubles as the mark that this world has a window, so a second call
    // fails before opening anything.
    if (world.system<Renderer>()) {
        if (error) *error = "this world already has a window";
        return nullptr;
    }
    Device& device = world.device();
    options.width = device.screenWidth();
    options.height = device.screenHeight();
    options.fullScreen = device.fullScreen();
    auto impl = std::make_shared<Impl>();
    impl->world = &world;
    impl->window = Window::open(options, error);
    if (!impl->window) return nullptr;
    impl->renderer = Renderer::install(world, impl->window, error);
    if (!impl->renderer) return nullptr;
    impl->input = &world.ensureSystem<input::Input>();
    // A phone's screen is a touch screen: its controls start on the screen, not the keys.
    impl->input->setTouchScreen(SDL_GetNumTouchDevices() > 0);
    // Missing controller support is not fatal: the game runs on with a warning, and the flag stops
    // the destructor from closing a subsystem that never started.
    impl->controllerSystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!impl->controllerSystem)
        world.log().warn("Game controllers are not available: {}", SDL_GetError());
    // The screen saver switch only reaches SDL once video is up.
    device.setNeverSleep(device.neverSleep());

    // The weak pointer lets the device keep the callback after the GameWindow is gone: the lock
    // then fails and nothing is touched. A strong one would keep the window alive for as long as
    // the callback.
    std::weak_ptr<Impl> weak = impl;
    device.onResolutionChanged([weak](Resolution r) {
        if (auto self = weak.lock()) self->followDevice(r, self->world->device().fullScreen());
    });
    // The window manager may not grant the size asked for.
    impl->tellDevice();
    world.log().info("Window open: {}x{} on {} ({})", impl->window->size().width,
                     impl->window->size().height, impl->window->videoDriver(),
                     impl->window->glVersion());
    // The constructor is private, so make_unique could not reach it.
    return std::unique_ptr<GameWindow>(new GameWindow(std::move(impl)));
}

GameWindow::GameWindow(std::shared_ptr<Impl> impl) : mImpl(std::move(impl)) {}
GameWindow::~GameWindow() = default;

void GameWindow::pushFinger(FingerPhase phase, std::int64_t finger, Vec2 pixel) {
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(mImpl->window->nativeWindow()), &w, &h);
    // A window without area would mean dividing by zero below, so the finger is dropped.
    if (w <= 0 || h <= 0) return;
    SDL_Event e{};
    e.type = phase == FingerPhase::Down ? SDL_FINGERDOWN
             : phase == FingerPhase::Up ? SDL_FINGERUP
                                        : SDL_FINGERMOTION;
    e.tfinger.timestamp = SDL_GetTicks();
    // Pushed fingers share one touch device id; fingerId alone tells them apart.
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = static_cast<SDL_FingerID>(finger);
    // SDL's fingers are in 0..1 of the window, measured from its top-left.
    e.tfinger.x = pixel.x / static_cast<float>(w);
    // The engine counts y from the bottom, SDL from the top. In an 800x600 window, pixel (200,
    // 150) becomes x = 0.25 and y = 1 - 0.25 = 0.75.
    e.tfinger.y = 1.0f - pixel.y / static_cast<float>(h);
    e.tfinger.pressure = phase == FingerPhase::Up ? 0.0f : 1.0f;
    SDL_PushEvent(&e);
}

bool GameWindow::pumpEvents() {
    Impl& d = *mImpl;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                d.closed = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) d.tellDevice();
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) d.closed = true;
                break;
            case SDL_KEYDOWN:
                // A held key sends repeated key-downs, which would flip the mode back and forth.
                // The switch goes through the device, whose callback reaches the window by
                // followDevice, so both stay in step.
                if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
                    const Resolution r = d.window->size();
                    d.world->device().setResolution(r.width, r.height, !d.window->fullScreen());
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                d.controllerAdded(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                d.controllerRemoved(e.cdevice.which);
                break;
            default:
                break;
        }
        // The size is read again for each event, because a resize handled earlier in this loop
        // changes the scale for the events behind it.
        int w = 0, h = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(d.window->nativeWindow()), &w, &h);
        if (auto event = input::translateSdlEvent(&e, Resolution{w, h}))
            d.input->feedDeviceEvent(*event);
    }
    // `closed` is never reset, so later calls ask the device to quit again and keep returning
    // false.
    if (d.closed) d.world->device().quit();
    return !d.closed;
}

bool GameWindow::closed() const {
    return mImpl->closed;
}

Window& GameWindow::window() {
    return *mImpl->window;
}

Renderer& GameWindow::renderer() {
    return *mImpl->renderer;
}

int GameWindow::controllerCount() const {
    return static_cast<int>(mImpl->controllers.size());
}

}  // namespace engine::render
