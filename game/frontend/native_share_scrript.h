#pragma once
// NativeShareScrript: the share button. It hands the game's title and the download
// invitation with the store link to the device's share mechanism (a phone's share sheet;
// on the desktop, the clipboard) and says on screen what became of it. A press while a
// share is still on its way is ignored.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine::ui {
class Text;
}

namespace game::frontend {

class NativeShareScrript : public engine::Component {
  public:
    bool isProcessing = false;
    std::string AppLinkURL;
    std::string shareText;
    std::string gameLink;
    // The note that says what became of the share, shown for a few seconds.
    engine::Ref<engine::ui::Text> status;
    std::string sharedNote;
    std::string failedNote;
    float noteSeconds = 3;

    void shareImage();

  private:
    engine::Sequence share();
};

}  // namespace game::frontend
