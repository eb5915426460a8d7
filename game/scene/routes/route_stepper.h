#pragma once
// How a route's steps are taken: plainly, or as a map event's steps, which
// first look whether the event bumps into the hero (a map event's page
// route and its autonomous movement take event steps).

#include <cstdint>

struct MapCharacter;
struct MapEvent;

class RouteStepper {
 public:
  // Plain steps of `character`.
  explicit RouteStepper(MapCharacter& character) : character_(character) {}
  // Event steps of `event`.
  explicit RouteStepper(MapEvent& event);

  MapCharacter& character() const { return character_; }

  // One step in `direction` (with `turn` the character faces that way even
  // when the step is refused); whether it stepped. An event step first
  // tests the touch of the hero at the destination when the step is
  // refused or the event reaches beyond its own spot.
  bool Step(std::int32_t direction, bool turn) const;

 private:
  MapCharacter& character_;
  MapEvent* event_ = nullptr;
};
