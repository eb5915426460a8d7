#include "game/scene/current_map.h"

CurrentMap g_CurrentMap;
std::uint8_t g_EventPagesDirty = 0;

MapEvent* CurrentMap::FindMapEventById(std::int32_t id) {
  for (MapEvent& event : mapEvents) {
    if (event.id == id) return &event;
  }
  return nullptr;
}

void RefreshMapEvents() { g_EventPagesDirty = 0; }

bool MapIsScrolling() { return g_CurrentMap.scrollRemainingX > 0 || g_CurrentMap.scrollRemainingY > 0; }
