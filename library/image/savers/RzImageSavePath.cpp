/*
 * Chooses an encoder's path, preferring the wide one; a converted path lives in the caller's
 * buffer, which must outlast the returned pointer.
 */
#include "library/image/savers/RzImageSave_Internal.h"

#include "library/core/text/RzChar.h"

namespace RuZiv {

const char16_t* SavePath_Wide(const char16_t* widePath, const char* narrowPath, SavePathBuffer* buffer) {
  if (widePath != nullptr) return widePath;
  if (narrowPath == nullptr) return nullptr;
  if (CharCode_ConvertString(narrowPath, -1, g_NarrowCodePage, buffer->units, sizeof buffer->units,
                             g_WideCodePage) <= 0) {
    return nullptr;
  }
  return buffer->units;
}

}  // namespace RuZiv
