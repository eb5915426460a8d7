/*
 * Both list views only leave their own name in the call record.
 */
#include "game/shell/system/test_play_lists.h"

#include "library/core/system/RzCallTrace.h"

void ShowPictureList() { RuZiv::CallTrace_Record("ShowPictureList"); }

void ShowVariableList(bool /*resetScroll*/) { RuZiv::CallTrace_Record("ShowVariableList"); }
