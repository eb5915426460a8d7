#pragma once
// The move route an event command may hold, kept in a block of its own.
//
// Only move-route commands hold one, and the interpreter walks command lists
// far more often than it reads a route: held inside every command, the route
// would make each command, and so each list, several words longer. It offers
// the part of std::optional's interface that the readers, writers and
// handlers use; copies copy the route.

#include <memory>
#include <utility>

#include "game/data/map/move_route.h"

class OptionalMoveRoute {
 public:
  OptionalMoveRoute() = default;
  OptionalMoveRoute(MoveRoute route) : route_(std::make_unique<MoveRoute>(std::move(route))) {}  // NOLINT
  OptionalMoveRoute(const OptionalMoveRoute& other)
      : route_(other.route_ ? std::make_unique<MoveRoute>(*other.route_) : nullptr) {}
  OptionalMoveRoute(OptionalMoveRoute&&) noexcept = default;
  OptionalMoveRoute& operator=(const OptionalMoveRoute& other) {
    if (this != &other) route_ = other.route_ ? std::make_unique<MoveRoute>(*other.route_) : nullptr;
    return *this;
  }
  OptionalMoveRoute& operator=(OptionalMoveRoute&&) noexcept = default;
  ~OptionalMoveRoute() = default;

  bool has_value() const { return route_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  MoveRoute& operator*() { return *route_; }
  const MoveRoute& operator*() const { return *route_; }
  MoveRoute* operator->() { return route_.get(); }
  const MoveRoute* operator->() const { return route_.get(); }

  // A default route in place of any held one.
  MoveRoute& emplace() {
    route_ = std::make_unique<MoveRoute>();
    return *route_;
  }
  void reset() { route_.reset(); }

  // Equal when both hold none or both hold equal routes.
  friend bool operator==(const OptionalMoveRoute& a, const OptionalMoveRoute& b) {
    return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
  }

 private:
  std::unique_ptr<MoveRoute> route_;
};
