// The fixed-operator routines of assignment operators 8 to 11.

#include "game/interpreter/variables/any_variable_shaped.h"

namespace any_variable_form {

ANY_VARIABLE_SHAPED_ASSIGNMENT(8);
ANY_VARIABLE_SHAPED_ASSIGNMENT(9);
ANY_VARIABLE_SHAPED_ASSIGNMENT(10);
ANY_VARIABLE_SHAPED_ASSIGNMENT(11);

}  // namespace any_variable_form
