#include "library/input/RzInput.h"

#include "library/core/RzWindow.h"

namespace RuZiv {

ImeFlags g_ImeFlags = {};

int Input_GetMousePosition(int* x, int* y) { return Window_GetMousePosition(x, y); }

int InputString_DeleteAll() { return 0; }

}  // namespace RuZiv
