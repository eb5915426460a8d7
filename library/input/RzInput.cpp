#include "library/input/RzInput.h"

namespace RuZiv {

ImeFlags g_ImeFlags = {};

}  // namespace RuZiv
