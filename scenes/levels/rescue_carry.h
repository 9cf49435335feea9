#pragma once
// The characters the hero carries, as the carrying rules want them: the one waiting in the
// world and two copies hung on the hero, hidden, one lying across his arms for walking and one
// held under him for flying, each with the hand targets his hands are pinned to. The three go
// into the hero's rescue list of their level, and the copies' targets become his hand
// targets when that level is the one played.

#include <string_view>

namespace engine {
class GameObject;
class Log;
}  // namespace engine

namespace scenes {

enum class CarryList { Rescue, RescuePET, shockChar };

bool carryListNamed(std::string_view name, CarryList& out);
// The career level whose rescue the list holds.
int carryListLevel(CarryList list);

struct CarrySpec {
    CarryList list = CarryList::Rescue;
    bool pet = false;
    bool lying = false;  // the one waiting lies on the ground
    int level = 1;
};

// `waiting` is element 0, already placed; the copies are made on `hero`.
void buildCarried(engine::GameObject& waiting, engine::GameObject& hero, const CarrySpec& spec,
                  engine::Log& log);

// The body alone, nobody's to carry.
void buildFigure(engine::GameObject& o, bool pet, bool lying, engine::Log& log);

// A person sitting, for the seat of a bike.
void buildRider(engine::GameObject& rider, engine::Log& log);

}  // namespace scenes
