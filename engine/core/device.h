#pragma once
// Device queries the game makes of its platform: network reachability, the screen, keeping
// the screen awake, today's date, opening a web address, sharing a text and quitting.
// HeadlessDevice is the default: a fixed screen, reachability as a setting, the local clock's
// date unless one is set, and addresses and shared texts recorded instead of handed on.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/calendar_date.h"

namespace engine {

class Log;

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

struct Resolution {
    int width = 0;
    int height = 0;
    bool operator==(const Resolution&) const = default;
};

// True for http:// and https:// addresses with a host and no control characters or spaces;
// anything else is refused before it reaches the system opener.
bool isOpenableWebAddress(std::string_view address);

class Device {
  public:
    virtual ~Device() = default;

    Reachability reachability() const { return mOffline ? Reachability::NotReachable : mReach; }
    void setOffline(bool offline) { mOffline = offline; }
    void setReachability(Reachability r) { mReach = r; }

    int screenWidth() const { return mScreen.width; }
    int screenHeight() const { return mScreen.height; }
    Resolution screen() const { return mScreen; }
    // Asks for a new resolution; listeners (the window, the renderer) follow it.
    virtual void setResolution(int width, int height, bool fullScreen);
    bool fullScreen() const { return mFullScreen; }
    void onResolutionChanged(std::function<void(Resolution)> listener);
    // The size the 3D scene is drawn at, scaled up to the screen; the interface is always
    // drawn at the screen's own size. {0, 0}, the default, draws the scene at screen size.
    // `size` is meant for a screen of `of` (the screen now, if not given), so the scene keeps
    // its share of the screen when the window is resized. Kept within the screen.
    void setRenderResolution(Resolution size, Resolution of = {0, 0}) {
        mRender = size;
        mRenderOf = of.width > 0 && of.height > 0 ? of : mScreen;
    }
    Resolution renderResolution() const;

    bool neverSleep() const { return mNeverSleep; }
    virtual void setNeverSleep(bool on) { mNeverSleep = on; }

    // Opens an http or https address in the system browser. Returns false, with a log line,
    // for anything else or when no opener could be started.
    bool openWebAddress(std::string_view address);
    const std::vector<std::string>& openedAddresses() const { return mOpened; }

    // Today by the device's local clock, or the date set for tests and play.
    CalendarDate today() const { return mToday ? *mToday : localToday(); }
    void setToday(std::optional<CalendarDate> date) { mToday = date; }

    // Hands a text to the platform's share mechanism (a phone's share sheet, the desktop's
    // clipboard). False, with a log line, when it could not be handed on.
    bool shareText(std::string_view text);
    const std::vector<std::string>& sharedTexts() const { return mShared; }

    void quit() { mQuitRequested = true; }
    bool quitRequested() const { return mQuitRequested; }

    void setLog(Log* log) { mLog = log; }

  protected:
    // Starts the system opener; the address has already been checked.
    virtual bool launchOpener(const std::string& address);
    virtual bool deliverShare(const std::string& text);
    Log* mLog = nullptr;

  private:
    Reachability mReach = Reachability::ViaLocalArea;
    bool mOffline = false;
    Resolution mScreen{1280, 720};
    Resolution mRender{0, 0};
    Resolution mRenderOf{0, 0};
    bool mFullScreen = false;
    bool mNeverSleep = false;
    bool mQuitRequested = false;
    std::vector<std::string> mOpened;
    std::vector<std::string> mShared;
    std::optional<CalendarDate> mToday;
    std::vector<std::function<void(Resolution)>> mResolutionListeners;
};

// The default device: opening an address only records it.
using HeadlessDevice = Device;

}  // namespace engine
