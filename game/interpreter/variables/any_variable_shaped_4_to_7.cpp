// The fixed-operator routines of assignment operators 4 to 7.

#include "game/interpreter/variables/any_variable_shaped.h"

namespace any_variable_form {

ANY_VARIABLE_SHAPED_ASSIGNMENT(4);
ANY_VARIABLE_SHAPED_ASSIGNMENT(5);
ANY_VARIABLE_SHAPED_ASSIGNMENT(6);
ANY_VARIABLE_SHAPED_ASSIGNMENT(7);

}  // namespace any_variable_form
