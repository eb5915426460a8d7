#pragma once
// A shadow map made by hand for the model pictures: its handle and record
// (`size` texels a side, the given matrix, the usual bias factors), the
// back end's objects made by the caller; once put in shadow-map slot 0,
// light 0 casts into it and the back end's shadow-map constants are sent
// (`send`). The end puts the slot and the light's switch back, sends the
// constants again and frees the back end's objects (`release`) and the
// handle.

#include <gtest/gtest.h>

#include <algorithm>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/hardware3d/RzGraphicsShadowMap.h"

namespace model_test {

class HandMadeShadowMap {
 public:
  using Release = int (*)(RuZiv::ShadowMapEntry*);
  using Send = void (*)();

  HandMadeShadowMap(const float (&viewProjection)[4][4], int size, Release release, Send send)
      : release_(release), send_(send) {
    using namespace RuZiv;
    handle_ = Handle_Create(kHandleType_ShadowMap, 0, -1);
    map_ = Graphics_ShadowMap_Lookup(handle_, 0);
    EXPECT_NE(map_, nullptr);
    if (map_ == nullptr) return;
    map_->floatFlag = 1;
    map_->width = map_->height = size;
    map_->firstFactor = 0.002f;
    map_->secondFactor = 0.0007f;
    for (int r = 0; r < 4; ++r) std::copy(viewProjection[r], viewProjection[r] + 4, map_->viewProjection[r]);
  }
  ~HandMadeShadowMap() {
    RuZiv::GraphicsState& g = RuZiv::g_GraphicsState;
    if (inSlot_) {
      g.shadowMapSlots[0] = 0;
      g.shadowMapsInUse = 0;
      g.lightCastsShadow[0][0] = savedCasts_;
      send_();
    }
    if (map_ != nullptr) release_(map_);
    RuZiv::Handle_Delete(handle_);
  }
  HandMadeShadowMap(const HandMadeShadowMap&) = delete;
  HandMadeShadowMap& operator=(const HandMadeShadowMap&) = delete;

  RuZiv::ShadowMapEntry* map() const { return map_; }
  RuZiv::ObjectHandle handle() const { return handle_; }

 protected:
  void PutInSlotZero() {
    RuZiv::GraphicsState& g = RuZiv::g_GraphicsState;
    savedCasts_ = g.lightCastsShadow[0][0];
    g.shadowMapSlots[0] = handle_;
    g.shadowMapsInUse = 1;
    g.lightCastsShadow[0][0] = 1;
    inSlot_ = true;
    send_();
  }

 private:
  Release release_;
  Send send_;
  RuZiv::ObjectHandle handle_ = 0;
  RuZiv::ShadowMapEntry* map_ = nullptr;
  bool inSlot_ = false;
  int savedCasts_ = 0;
};

}  // namespace model_test
