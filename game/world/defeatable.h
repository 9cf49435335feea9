#pragma once
// Anything that can be beaten in a fight: enemy fighters, robbers, pedestrians and the hero.
// Play-tests and mission checks ask it whether the character is down for good, without
// knowing which kind of character it is.

namespace game::world {

class Defeatable {
  public:
    virtual ~Defeatable() = default;
    // True once the character has died (it may still be lying in the street).
    virtual bool defeated() const = 0;
};

}  // namespace game::world
