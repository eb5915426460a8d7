#pragma once
// Dialog units and the dialog font. Internal to platform/win32.

#include <string_view>

#include "platform/win32/windows/window_types.h"

namespace win32::dialog_detail {

// Only "MS Shell Dlg" at 8 points is known.
bool IsKnownDialogFont(const char* fontName, WORD pointSize);
// Each side of `units` in pixels, as MapDialogRect gives them.
RECT DialogUnitsToPixels(const RECT& units);

}  // namespace win32::dialog_detail
