#pragma once
// What the simulated ad networks put on screen: banners as labelled placeholder rectangles of
// their true size and place, and full-screen panels with a countdown and a close button. All
// of it hangs under one persistent canvas per network, drawn above the game's interface, so
// it survives scene loads as a real SDK's views do. Tests read AdPlaceholder and AdPanel.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/system.h"
#include "kits/ads/ad_network.h"

namespace engine {
class World;
}

namespace kits::ads {

// A banner's placeholder; the object is active exactly while the banner is on screen.
class AdPlaceholder : public engine::Component {
  public:
    std::string unitId;
    AdSize size = AdSize::Banner;
    AdPosition position = AdPosition::Top;
    AdDimensions dimensions() const { return dimensionsOf(size); }
};

// A full-screen ad; the object is active while the ad is showing.
class AdPanel : public engine::Component {
  public:
    std::string label;
    double secondsLeft = 0;
    bool closable = false;
    // The close button works before the countdown ends too, forfeiting what the end would
    // give (a rewarded video closed early pays nothing).
    bool skippable = false;
    // What the close button does; set by the network.
    std::function<void()> closeRequested;
    // Presses the close button: false while the countdown still runs, unless skippable.
    bool close();

    // A panel going up or down is told to the world's FullScreenAds.
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override { onDisable(); }

  private:
    bool mCounted = false;
};

// How many full-screen ads cover the game right now: the game holds its time and sound
// while any does.
class FullScreenAds : public engine::System {
  public:
    int showing() const { return mShowing; }
    void opened() { ++mShowing; }
    void closed() {
        if (mShowing > 0) --mShowing;
    }

  private:
    int mShowing = 0;
};

// The placeholder object of the banner at this place, shown or not; null when there is none.
engine::GameObject* findBanner(const engine::World& world, AdPosition position);

class AdScreen {
  public:
    AdScreen(engine::World& world, std::string canvasName);
    AdScreen(const AdScreen&) = delete;
    AdScreen& operator=(const AdScreen&) = delete;

    // A hidden placeholder for a banner of this size at this place.
    engine::GameObject& makeBanner(std::string_view unitId, AdSize size, AdPosition position);
    // A hidden full-screen panel.
    engine::GameObject& makePanel(std::string_view name, std::string_view label);
    // Shows the countdown text and makes the close button usable once it is closable (at
    // once when the panel is skippable).
    static void showCountdown(engine::GameObject& panel, double secondsLeft, bool closable,
                              std::string_view waitingText);
    void destroy(engine::Ref<engine::GameObject>& object);

  private:
    engine::GameObject& canvas();

    engine::World& mWorld;
    std::string mCanvasName;
    engine::Ref<engine::GameObject> mCanvas;
};

}  // namespace kits::ads
