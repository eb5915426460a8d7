#include "game/scene/routes/event_touch.h"

// A least body until the map events' triggers are built: a step of an
// event never starts it.
void CheckEventTouchHero(MapEvent&, std::int32_t, std::int32_t) {}
