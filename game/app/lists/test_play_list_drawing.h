#pragma once
// What both test-play list views draw alike: their font, the shaded page,
// the page bars, the texts in their colours, and the page's end (flip and
// wait).

#include <cstdint>
#include <string>

#include "game/app/lists/test_play_list_layout.h"

// The colours of the views.
enum class ListColour { kHeading, kEntry, kDetail, kSeparator };

std::uint32_t ListScreenColour(ListColour colour);

// Tint white; the default font becomes the views' face at size 10, type 0.
void BeginListView();
// The default font size back to the system state's (face and type stay).
void EndListView();

// Blend alpha 190, a black box over the whole screen, blend normal.
void ShadeListPage();
// Blend alpha 190 for the page bars, or normal for everything else.
void SetListBarBlend();
void SetListNormalBlend();

void DrawListText(std::int32_t x, std::int32_t y, const std::string& text, ListColour colour);
// The track as an outline, the thumb filled.
void DrawListBar(const ListScrollBar& bar);
// The variable list's page bar along the bottom edge for entries [first,
// last) of `total`.
void DrawListScrollBar(std::int32_t first, std::int32_t last, std::int32_t total);

// Flips the page onto the screen and waits for the next one: false when
// the program is to end.
bool FinishListPage();
