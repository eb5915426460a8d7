// The map transfer: the destination map is loaded only when it is another
// map; the hero is placed and the view centred on it in every case.

#include "game/pictures/graphic_cache.h"
#include "game/scene/current_map.h"
#include "game/scene/drawing/map_renderer.h"
#include "game/scene/frame/later_frame_parts.h"
#include "game/scene/hero.h"
#include "game/scene/map/map_scroll.h"
#include "game/scene/map_scene.h"
#include "game/scene/party/party_followers.h"
#include "game/shell/state/run_state.h"

namespace {

constexpr std::int32_t kQuitState = -1;
constexpr std::int32_t kHalfTiles = 1;

}  // namespace

void PlaceHeroAt(Hero& hero, std::int32_t x, std::int32_t y, std::int32_t halfTiles) {
  hero.SetCharacterPosition(x, y, halfTiles);
  const std::int32_t scale = 2 - (halfTiles != 0 ? 1 : 0);
  CentreViewOn(scale * x, scale * y);
}

void PerformMapTransfer() {
  g_RunState.transferPending = 0;
  bool mapChanged = false;
  if (g_RunState.transferMapId != g_CurrentMap.mapId) {
    FreeUnusedSounds(0);
    LoadMap(g_RunState.transferMapId);
    if (g_RunState.SceneState == kQuitState) return;
    mapChanged = true;
    PlayMapMusic();
  }
  PlaceHeroAt(g_Hero, g_RunState.transferX, g_RunState.transferY, kHalfTiles);
  g_Hero.ResetMotionState();
  g_Hero.rememberedShadowNumber = -1;
  g_EventPagesDirty = 1;
  UpdateMap();
  if (mapChanged) {
    FreeAllGraphics();
    RebuildSprites();
  }
  GatherPartyOnHero();
}
