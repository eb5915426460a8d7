#include "game/scene/current_map.h"

CurrentMap g_CurrentMap;

MapEvent* CurrentMap::FindMapEventById(std::int32_t id) {
  for (MapEvent& event : mapEvents) {
    if (event.id == id) return &event;
  }
  return nullptr;
}
