#pragma once
// The device of a desktop run: web addresses go to the desktop's opener (xdg-open), started
// without a shell and not waited for, and keeping the screen awake reaches SDL's screen saver
// switch once SDL video is up. Everything else is the headless device's.

#include <sys/types.h>
#include <string>
#include <vector>

#include "engine/core/device.h"

namespace engine::platform {

class DesktopDevice : public Device {
  public:
    // opener is looked up on PATH and gets the address as its only argument.
    explicit DesktopDevice(std::string opener = "xdg-open");
    ~DesktopDevice() override;
    DesktopDevice(const DesktopDevice&) = delete;
    DesktopDevice& operator=(const DesktopDevice&) = delete;

    void setNeverSleep(bool on) override;

    // Collects openers that have finished; also done at each launch and on destruction.
    void reapOpeners();
    // Openers started and not yet seen to finish.
    std::size_t runningOpeners() const { return mChildren.size(); }

  protected:
    bool launchOpener(const std::string& address) override;
    bool deliverShare(const std::string& text) override;

  private:
    std::string mOpener;
    std::vector<pid_t> mChildren;
};

}  // namespace engine::platform
