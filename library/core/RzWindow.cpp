#include "library/core/RzWindow.h"

namespace RuZiv {

WindowState g_WindowState;

}  // namespace RuZiv
