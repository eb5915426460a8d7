// The fixed-operator routines of assignment operators 0 to 3.

#include "game/interpreter/variables/any_variable_shaped.h"

namespace any_variable_form {

ANY_VARIABLE_SHAPED_ASSIGNMENT(0);
ANY_VARIABLE_SHAPED_ASSIGNMENT(1);
ANY_VARIABLE_SHAPED_ASSIGNMENT(2);
ANY_VARIABLE_SHAPED_ASSIGNMENT(3);

}  // namespace any_variable_form
