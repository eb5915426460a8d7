// Drawing, as the screen log and the shell use it. For now drawing draws
// nothing; the drawing paths replace these.

#include <cstdio>
#include <string>

#include "library/core/system/RzCallTrace.h"
#include "library/font/RzFont_Internal.h"

namespace RuZiv {

int Font_DrawStringWide(int /*x*/, int /*y*/, const char16_t* /*text*/, int /*units*/,
                        std::uint32_t /*color*/, int handle, std::uint32_t /*edgeColor*/, int /*flag*/) {
  return Font_LookupHandle(handle) != nullptr ? 0 : -1;
}

int Font_DrawStringDefault(int x, int y, const char* text, std::uint32_t color, std::uint32_t /*edgeColor*/) {
  char head[96];
  std::snprintf(head, sizeof head, "Font_DrawStringDefault(%d,%d,%06X) ", x, y, static_cast<unsigned>(color));
  return CallTrace_Record((head + std::string(text != nullptr ? text : "")).c_str());
}

}  // namespace RuZiv
