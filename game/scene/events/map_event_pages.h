#pragma once
// A map event's pages: which page its conditions choose (the highest one
// whose conditions hold), and what taking a page changes of the event (its
// graphic and movement settings, route, trigger, commands and parallel
// interpreter). Also the building of a live event from the stored one.

#include <cstdint>

#include "game/data/map/map_data.h"
#include "game/scene/map_character.h"

// Option bits of a page: the fifth setting byte of its move route.
inline constexpr std::uint8_t kPageSteppingAnimation = 0x01;
inline constexpr std::uint8_t kPageWalkingAnimation = 0x02;
inline constexpr std::uint8_t kPageDirectionFixed = 0x04;
inline constexpr std::uint8_t kPagePassThrough = 0x08;
inline constexpr std::uint8_t kPageAboveAll = 0x10;
inline constexpr std::uint8_t kPageTwoRowCollision = 0x20;
inline constexpr std::uint8_t kPageStartsHalfTileHigher = 0x40;

inline bool PageOptionSet(const EventPage& page, std::uint8_t bit) {
  return (page.moveRoute.options & bit) != 0;
}

// Whether the conditions of a page of event `eventId` hold. The variable
// IDs that name "this event" (a map self variable on the left, a this-event
// self variable on the right, a this-character field on either side) are
// made that event's before they are read; the AND comparison tests against
// the value as stored.
bool PageConditionsHold(const PageConditions& conditions, std::int32_t eventId);

// The pages of the event that can be chosen or called: the stored page
// count, never more than the pages held.
std::int32_t UsablePageCount(const MapEvent& event);

// The highest-numbered page whose conditions hold; -1 when none does.
std::int32_t HighestHoldingPage(const MapEvent& event);

// Chooses the event's page again and takes it when it differs from the
// active one. Without a page (or once erased) the event is blank: no
// graphic, passing through, no trigger and no commands.
void SelectEventPage(MapEvent& event);

// The live event of stored event `data` on map `mapId`: on its tile (half
// a tile higher when the page its conditions choose says so), with its page
// chosen.
MapEvent ConstructMapEvent(std::int32_t mapId, const MapEventData& data);
