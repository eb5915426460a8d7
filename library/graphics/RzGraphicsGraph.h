#pragma once
// Graph handles, as the fonts use them: their size and their deletion.
//
// For now no graph handle exists yet (the graphics front end makes them):
// only the screen has a size, and deletion goes through the handle system
// whatever the handle's type.

namespace RuZiv {

// The graph's size; -2 and -4 give the screen's. Either output may be
// null. 0, or -1 for an invalid handle (the outputs are left alone).
int Graphics_Graph_QuerySize(int graph, int* width, int* height);
// Deletes a handle of any type (0); an invalid handle changes nothing (-1).
int Graphics_Graph_Delete(int graph);

}  // namespace RuZiv
