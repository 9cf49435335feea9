#pragma once
// The typewriter sequence of statements and conversations, in scaled game time: clear the
// text, wait 0.5 s, read the source text (so a caller may change the index just after
// starting), append one character every 0.07 s, wait 1 s, then finish. A text of k
// characters is typed 0.5 + 0.07 k s after the start and finishes 1 s later. With the
// player's instant-text choice the line appears whole a frame after the start and finishes
// 1 s later; with large text it is drawn larger.

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine::ui {
class Text;
}

namespace game::flow {

struct TypewriterSteps {
    std::function<std::string()> readSource;
    std::function<void()> onReadSource;  // when the source is read (the typing sound starts)
    std::function<void()> onFinished;
    bool clearOnlyIfNotEmpty = false;
};

inline constexpr double kTypeStartDelay = 0.5;
inline constexpr double kTypeCharacterDelay = 0.07;
inline constexpr double kTypeEndDelay = 1.0;

engine::Sequence typewriter(engine::Ref<engine::ui::Text> target, TypewriterSteps steps);

}  // namespace game::flow
