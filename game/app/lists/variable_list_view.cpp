// The variable list (F9): the main interpreter's place, then every normal
// variable, string variable, system variable and system string with its
// name, in columns, page after page with a page bar along the bottom.

#include <vector>

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/event_interpreter.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/app/lists/test_play_list_drawing.h"
#include "game/app/lists/test_play_list_layout.h"
#include "game/app/lists/test_play_list_text.h"
#include "game/app/lists/test_play_lists.h"

std::int32_t g_VariableListScrollX = 0;

namespace {

constexpr std::int32_t kLineHeight = 10;

}  // namespace

// Every page of the list holds three columns, so the pages show it whole:
// the list is never drawn again further to the right.
void ShowVariableList(bool resetScroll) {
  if (resetScroll) g_VariableListScrollX = 0;
  BeginListView();
  const std::string header =
      VariableListHeader(g_MainInterpreter.mapEvent, g_MainInterpreter.commonEvent, g_MainInterpreter.line);
  const VariableListLayout layout = LayoutVariableList(header, VariableListSections(g_VariableStore, g_SystemDatabase),
                                                       g_ScreenHeight, kLineHeight, g_VariableListScrollX);
  for (const VariableListPage& page : layout.pages) {
    ShadeListPage();
    for (const PlacedListText& text : page.texts) {
      DrawListText(text.x, text.y, text.text, text.heading ? ListColour::kHeading : ListColour::kEntry);
    }
    SetListBarBlend();
    DrawListScrollBar(page.firstEntry, page.lastEntry, layout.total);
    SetListNormalBlend();
    if (!FinishListPage()) break;
  }
  EndListView();
}
