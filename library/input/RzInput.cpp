#include "library/input/RzInput.h"

namespace RuZiv {

ImeFlags g_ImeFlags = {};

int InputString_DeleteAll() { return 0; }

}  // namespace RuZiv
