#pragma once
// Writes the replay file of a run as it goes: the start, then every input event and script
// write the input layer hears, and the scripted changes a scenario makes, each stamped with
// the frame it arrived before; finish() adds the end state.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/replay_file.h"
#include "engine/input/input_tap.h"

namespace engine {
class World;
}

namespace app {

class ReplayRecorder final : public engine::input::InputTap {
  public:
    // Null, with why in `error`, when the file cannot be written.
    static std::unique_ptr<ReplayRecorder> open(const std::filesystem::path& file,
                                                engine::World& world, const ReplayStart& start,
                                                std::string* error);
    ~ReplayRecorder() override;

    void deviceEvent(const engine::input::InputEvent& event) override;
    void scriptButton(std::string_view name, bool down) override;
    void scriptAxis(std::string_view name, std::optional<float> value) override;
    void joystickAxis(std::string_view name, float value) override;
    void joystickButton(std::string_view name, bool down) override;
    void touchAxis(std::string_view name, std::optional<float> value) override;

    // What a scenario does besides input.
    void press(std::string_view object);
    void pref(std::string_view key, std::int32_t value);
    void today(const engine::CalendarDate& date);
    void place(std::string_view object, std::string_view at);
    void scene(std::string_view name);
    // The frame time of the next frame; written only when it changes (a window's clock).
    void frameTime(double seconds);
    void reportedFrameTime(double seconds);

    // Stops listening and writes the end state. False, with why, when the file was not
    // written whole.
    bool finish(std::string* error);

  private:
    ReplayRecorder(engine::World& world, std::ofstream out, double frameTime);
    void write(ReplayEntry entry);
    void detach();

    engine::World& mWorld;
    std::ofstream mOut;
    double mFrameTime;
    bool mAttached = true;
};

}  // namespace app
