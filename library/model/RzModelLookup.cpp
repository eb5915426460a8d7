// Finding a model's or a base's entry by handle, after its pending load.
#include "library/model/RzModelSystem.h"

namespace RuZiv {

namespace {

HandleEntryHeader* LookupOfType(ObjectHandle handle, int type) {
  if (handle < 0 || ((handle & kHandleTypeMask) >> kHandleTypeShift) != type) return nullptr;
  if (Handle_Lookup(handle) == nullptr) return nullptr;
  if (Handle_WaitAsync(handle) < 0) return nullptr;
  // The entry may have gone while the load ended.
  return Handle_Lookup(handle);
}

}  // namespace

ModelHandleData* Model_LookupModel(ObjectHandle model) {
  return reinterpret_cast<ModelHandleData*>(LookupOfType(model, kHandleType_Model));
}

ModelBaseHandleData* Model_LookupBase(ObjectHandle base) {
  return reinterpret_cast<ModelBaseHandleData*>(LookupOfType(base, kHandleType_ModelBase));
}

void Model_SetChangeBits(const ModelChangeMask* mask, std::uint32_t* words) {
  if ((words[0] & mask->single) == mask->single && mask->single != 0) return;
  if (mask->words != nullptr) {
    for (int i = 0; i < mask->wordCount; ++i) words[i] |= mask->words[i];
  } else {
    words[0] |= mask->single;
  }
}

bool Model_IsMarkedChanged(const ModelChangeMask* mask, const std::uint32_t* words) {
  return mask->single != 0 && (words[0] & mask->single) == mask->single;
}

}  // namespace RuZiv
