// Input layouts: which attribute of a program each element feeds.

#include "platform/directx/d3d11/d3d11_objects.h"

namespace d3d11::detail {

const std::vector<GLint>& InputLayout::LocationsIn(const opengl::Program& program) {
  auto found = locations_.find(program.serial());
  if (found != locations_.end()) return found->second;
  std::vector<GLint> locations;
  locations.reserve(elements_.size());
  for (const InputElement& element : elements_) locations.push_back(program.InputLocation(element.name));
  return locations_.emplace(program.serial(), std::move(locations)).first->second;
}

}  // namespace d3d11::detail
