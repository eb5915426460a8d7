#pragma once
// Makes `path` the program's default drawing path (the one a run takes
// when RUZIV_DRAWING is unset or empty, as the player sets it) for the
// guard's life, then puts back the default there was and the normal run's
// answers of every interface.

#include "platform/directx/availability.h"
#include "tests/support/scoped_environment.h"

namespace test_support {

class ScopedDefaultDrawingPath {
 public:
  explicit ScopedDefaultDrawingPath(directx::DrawingPath path) {
    const ScopedEnvironment unset(directx::kDrawingPathVariable, nullptr);
    saved_ = directx::ChosenDrawingPath();
    directx::SetDefaultDrawingPath(path);
  }
  ~ScopedDefaultDrawingPath() {
    directx::SetDefaultDrawingPath(saved_);
    directx::RestoreAvailability();
  }
  ScopedDefaultDrawingPath(const ScopedDefaultDrawingPath&) = delete;
  ScopedDefaultDrawingPath& operator=(const ScopedDefaultDrawingPath&) = delete;

 private:
  directx::DrawingPath saved_ = directx::DrawingPath::Software;
};

}  // namespace test_support
