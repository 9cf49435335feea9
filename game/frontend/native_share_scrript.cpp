/*
 * Runs a share as a sequence whose flag turns presses away until the device answers; it drops
 * before the note's wait, so a new share may start while the note shows.
 */
#include "game/frontend/native_share_scrript.h"

#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace game::frontend {

void NativeShareScrript::shareImage() {
    if (isProcessing) return;
    startSequence(share());
}

engine::Sequence NativeShareScrript::share() {
    isProcessing = true;
    co_await engine::wait::endOfFrame();
    const bool shared = world().device().shareText(shareText + gameLink);
    isProcessing = false;
    engine::ui::Text* text = status.get();
    if (!text) co_return;
    // A copy, so the comparison after the wait still holds if the note fields change meanwhile.
    const std::string note = shared ? sharedNote : failedNote;
    text->setText(note);
    text->gameObject().setActive(true);
    co_await engine::wait::realSeconds(noteSeconds);
    // A later share may have put up its own note.
    if (auto* t = status.get(); t && t->text() == note) t->gameObject().setActive(false);
}

}  // namespace game::frontend
