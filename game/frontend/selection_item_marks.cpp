/*
 * Repaints the item buttons of the character selection each frame from live state: the chosen
 * indexes and price lists of SelectionController and the ownership records in the prefs. Because
 * nothing is cached here, a try-on or a purchase shows up without having to be announced.
 */
#include "game/frontend/selection_item_marks.h"

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/selection_controller.h"
#include "game/state/prefs.h"

namespace game::frontend {

namespace prefs = game::state::prefs;

void SelectionItemMarks::onFrame() {
    const SelectionController* s = selection.get();
    if (!s) return;
    // These arrays share one order with families: outfits, glasses, hats. An item counts as chosen
    // as soon as it is tried on, owned or not.
    const int chosen[3] = {SelectionController::checkPlayerSkinCost,
                           SelectionController::checkPlayerGlassesCost,
                           SelectionController::checkPlayerHatCost};
    const std::string_view prefixes[3] = {prefs::kPlayersPrefix, prefs::kPlayersGlassesPrefix,
                                          prefs::kPlayersHatsPrefix};
    const std::vector<std::int32_t>* prices[3] = {&s->playerTexturesCost, &s->playerGlassesCost,
                                                  &s->playerHatCost};
    const auto& store = world().prefs();
    for (int f = 0; f < 3; ++f)
        for (std::size_t i = 0; i < families[f].size(); ++i) {
            const int index = static_cast<int>(i);
            if (auto* b = families[f][i].background.get())
                b->setColour(index == chosen[f] ? chosenColour : otherColour);
            auto* note = families[f][i].note.get();
            if (!note) continue;
            // Gold reads on grey, white on the chosen item's orange.
            note->setColour(index == chosen[f] ? engine::ui::Colour::white() : noteColour);
            // Ownership wins over price. An item not owned that lies past the end of its price
            // list keeps the text it had.
            if (prefs::isOwned(store, prefixes[f], index))
                note->setText(ownedText);
            else if (i < prices[f]->size())
                note->setText(std::to_string((*prices[f])[i]));
        }
}

}  // namespace game::frontend
