#include "game/flow/typewriter.h"

#include "engine/ui/text.h"
#include "game/flow/reading_size.h"
#include "game/state/accessibility.h"

namespace game::flow {

namespace {
// Length of the UTF-8 character starting with byte `lead`: characters are typed whole.
std::size_t characterLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

engine::Sequence typewriter(engine::Ref<engine::ui::Text> target, TypewriterSteps steps) {
    state::Accessibility reading;
    if (auto* t = target.get()) {
        reading = state::readAccessibility(t->world());
        sizeForReading(*t, reading.largeText);
        if (!steps.clearOnlyIfNotEmpty || !t->text().empty()) t->setText("");
    }
    // Shown at once, the line still waits a frame: its caller may choose it just after this.
    if (reading.instantText)
        co_await engine::wait::frame();
    else
        co_await engine::wait::seconds(kTypeStartDelay);
    const std::string source = steps.readSource ? steps.readSource() : std::string();
    if (steps.onReadSource) steps.onReadSource();
    if (reading.instantText) {
        if (auto* t = target.get()) t->setText(source);
        co_await engine::wait::seconds(kTypeEndDelay);
        if (steps.onFinished) steps.onFinished();
        co_return;
    }
    // Room for the whole line at once: typing it letter by letter then allocates nothing.
    if (auto* t = target.get()) t->reserve(source.size());
    for (std::size_t i = 0; i < source.size();) {
        const std::size_t len =
            std::min(characterLength(static_cast<unsigned char>(source[i])), source.size() - i);
        co_await engine::wait::seconds(kTypeCharacterDelay);
        // The text is the typed part of the line, cleared above.
        if (auto* t = target.get()) t->setText(std::string_view(source).substr(0, i + len));
        i += len;
    }
    co_await engine::wait::seconds(kTypeEndDelay);
    if (steps.onFinished) steps.onFinished();
}

}  // namespace game::flow
