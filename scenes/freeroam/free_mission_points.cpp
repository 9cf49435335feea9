/*
 * Waits for the current mission number to change, then goes through the point list once, moving
 * markers for the new mission and returning the goals of the others to their level roots.
 */
#include "scenes/freeroam/free_mission_points.h"

#include "engine/core/game_object.h"
#include "game/flow/game_controller.h"
#include "game/state/global_script.h"
#include "scenes/levels/mission_point.h"

namespace scenes {

void FreeMissionPoints::onFrame() {
    const int current = game::state::Global_Script::CurrLevelPlay;
    auto* controller = game::flow::Game_Controller::instance.get();
    // Without a controller mPlaced is left unchanged, so the placement is made up on the first
    // frame that has one.
    if (current == mPlaced || !controller) return;
    mPlaced = current;
    for (const Point& p : points) {
        MissionPoint* point = p.point.get();
        engine::GameObject* root = p.levelRoot.get();
        if (!point || !root) continue;
        engine::GameObject* marker = nullptr;
        // With four markers, indices 0 to 3 are placed and a point with index 4 is passed over.
        if (point->index >= 0 && point->index < static_cast<int>(controller->Missions.size()))
            marker = controller->Missions[static_cast<std::size_t>(point->index)].get();
        if (!marker) continue;
        if (p.mission == current) {
            // The marker moves before the goal is attached; the other way round, its move would
            // carry the goal along.
            marker->transform().setPosition(point->transform().position());
            if (point->goal) point->transform().setParent(&marker->transform());
        } else if (point->goal) {
            point->transform().setParent(&root->transform());
        }
    }
}

}  // namespace scenes
