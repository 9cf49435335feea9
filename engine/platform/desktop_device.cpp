#include "engine/platform/desktop_device.h"

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "engine/core/log.h"

extern char** environ;

namespace engine::platform {

DesktopDevice::DesktopDevice(std::string opener) : mOpener(std::move(opener)) {}

// Openers still running (a browser the opener turned into) are left to run on.
DesktopDevice::~DesktopDevice() {
    reapOpeners();
}

void DesktopDevice::setNeverSleep(bool on) {
    Device::setNeverSleep(on);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (on) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

bool DesktopDevice::deliverShare(const std::string& text) {
    // Headless runs have no clipboard; the text is recorded as shared all the same.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return true;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        if (mLog) mLog->error("Could not put the shared text on the clipboard: {}", SDL_GetError());
        return false;
    }
    return true;
}

void DesktopDevice::reapOpeners() {
    std::erase_if(mChildren, [](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        // ECHILD: someone else reaped it (or ignores SIGCHLD); either way it is gone.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

bool DesktopDevice::launchOpener(const std::string& address) {
    reapOpeners();

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The opener needs no input and none of our files; the terminal's Ctrl-C is not its.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attr, flags);

    // An argv array and no shell: the address is one argument whatever it holds.
    std::string program = mOpener;
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    int err = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);

    if (err != 0) {
        if (mLog) {
            mLog->error("Could not start {} to open address: {} ({})", mOpener, address,
                        std::strerror(err));
        }
        return false;
    }
    mChildren.push_back(pid);
    return true;
}

}  // namespace engine::platform
