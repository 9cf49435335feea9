#pragma once
// QualityCheck: keeps a gameplay scene's frame rate up by drawing the 3D scene at a lower
// resolution. It measures the frame rate over intervals of 1 / updateRate seconds; once the
// game has spent timerForFPS_Low seconds below 20 frames a second (slow spells need not be
// in a row), it takes one step down: 90, 80, 70 and then 60 % of the device's native size.
// The lowered size and the step are kept in the store and apply to every later gameplay
// scene; a menu scene draws at the native size again. Only QualityChange starts over.
//
// The interface is always drawn at the native size: the resolution here is the engine's
// render resolution, the size the 3D scene is drawn at before it is stretched over the
// screen. The window is left as the player has it (full screen or not).

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Text;
}

namespace game::frontend {

enum class SceneType { Mainmenu = 0, Gameplay = 1 };

class QualityCheck : public engine::Component {
  public:
    SceneType thisSceneType = SceneType::Mainmenu;
    float currentFrameRate = 0;
    float timerForFPS_Low = 5;
    float updateRate = 1;
    float accum = 0;
    std::int32_t frames = 0;
    float timeleft = 0;
    std::int32_t counter = 0;
    float timer = 0;
    float screenWidth = 0;
    float screenHeight = 0;
    static constexpr int FPS_BOX_WIDTH = 420;
    static constexpr int FPS_BOX_HEIGHT = 64;
    // The physics step of every scene that carries the component, set at start.
    float fixedTimeStep = 0.0334f;
    // Where ShowFpsInCorner writes; none by default.
    engine::Ref<engine::ui::Text> fpsBox;

    // Debugging: when above 0, every frame is measured as lasting this many seconds (of
    // real time; scaled by the time scale like a real frame), so slow frames can be played
    // on a fast machine. Set by --report-frame-time and the scenario step of that name.
    inline static float reportedFrameTime = 0;

    // The factor of each step, by the counter at the moment of the step.
    static constexpr float kStepFactors[4] = {0.9f, 0.8f, 0.7f, 0.6f};
    static constexpr float kSlowFrameRate = 20;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    // One frame of `frameTime` scaled seconds at `timeScale`: the measurement, then in a
    // gameplay scene the step decision.
    void measureFrame(float frameTime, float timeScale);

    void UseOptimalResolution();
    void UseOriginalResolution();
    void QualityChange();
    void StartNewInterval();
    void ResetTimeLeft();
    void ShowFpsInCorner();
    // The overlay's text: rate, step, native size and the size drawn now.
    std::string fpsCornerText() const;

  private:
    void AdjustResolution();
    void setResolution(int width, int height);
    void setNative();
};

}  // namespace game::frontend
