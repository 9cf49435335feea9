#pragma once
// Statement and conversation lines at the size the player reads them: their designed size, or
// larger with the large-text choice. The designed size is remembered on the text's object the
// first time, so switching back and forth never grows or shrinks it further.

namespace engine::ui {
class Text;
}

namespace game::flow {

void sizeForReading(engine::ui::Text& text, bool large);

}  // namespace game::flow
