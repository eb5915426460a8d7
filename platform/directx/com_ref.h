#pragma once
// A reference held on a COM object, as the recording devices keep what is
// bound to them. Internal to platform/directx.

#include <utility>

namespace directx {

template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() { Reset(nullptr); }

  void Reset(Interface* object) {
    if (object != nullptr) object->AddRef();
    Interface* old = std::exchange(object_, object);
    if (old != nullptr) old->Release();
  }
  Interface* get() const { return object_; }

 private:
  Interface* object_ = nullptr;
};

}  // namespace directx
