/*
 * Builds a small map from literal values and encodes it as file bytes. Route, Page and Event fill
 * in defaults that the sample's events share; Shopkeeper, Door and Sign then set conditions,
 * routes and setting bytes on top, and SampleMap adds the header and layers around them. Counts
 * kept beside a list are taken from that list when its builder runs, so a list changed later needs
 * its count set again.
 */
#include "tests/support/gamedata/map_file_writer.h"

#include <algorithm>

#include "game/data/files/data_writer.h"
#include "game/data/map/map_file.h"
#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"

namespace test_gamedata {

namespace {

MoveRoute Route(std::uint8_t moveType, std::vector<MoveCommand> steps) {
  MoveRoute route;
  route.moveType = moveType;
  route.speed = 4;
  route.secondSpeed = 1;
  route.frequency = 5;
  route.options = 0x81;
  route.routeOptions = kRouteRepeats;
  route.commands = std::move(steps);
  return route;
}

EventPage Page(std::int32_t graphicNumber, std::string graphicFile, CommandList commands) {
  EventPage page;
  page.graphic.graphicNumber = graphicNumber;
  page.graphic.fileName = std::move(graphicFile);
  page.graphic.direction = 8;
  page.graphic.pattern = 2;
  page.graphic.opacity = 128;
  page.graphic.blendMode = 1;
  page.commands = std::move(commands);
  // Counts the page's own list, since the parameter has been moved from by now.
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  return page;
}

MapEventData Event(std::int32_t id, std::string name, std::int32_t x, std::int32_t y,
                   std::vector<EventPage> pages) {
  MapEventData event(id);
  event.name = std::move(name);
  event.x = x;
  event.y = y;
  event.pages = std::move(pages);
  event.pageCount = static_cast<std::int32_t>(event.pages.size());
  return event;
}

MapEventData Shopkeeper() {
  EventCommand walk = Command({CmdMoveRoute, -1, 0}, 0);
  walk.route = Route(kMoveCustomRoute, {MoveCommand{1, {}, ""}, MoveCommand{12, {3, -7}, "SE/Door.ogg"}});
  EventPage greeting = Page(-1, "CharaChip/店主.png",
                            {Command({CmdMessage}, 0, {"いらっしゃいませ！\n\\v[3]ゴールドです。"}),
                             Command({CmdChoices, 2}, 0, {"買う", "やめる"}), Command({CmdCaseLabel, 1}, 0),
                             Command({CmdVariableOperation, 2000003, 2000004, 0, 0x1000}, 1), walk,
                             Command({CmdBranchEnd}, 0), Command({CmdEndOfList}, 0)});
  greeting.conditions.trigger = kTriggerConfirmKey;
  greeting.moveRoute = Route(kMoveRandom, {});
  greeting.settingBytes = {3, 1, 2};

  EventPage closed = Page(12, "", {Command({CmdComment}, 0, {"閉店"}), Command({CmdEndOfList}, 0)});
  closed.conditions.trigger = kTriggerAutomatic;
  // The three lists run in parallel: slot 0 joins operator 0x21, variable 2000010 and value 5,
  // while slot 3 holds id 0 and value 0.
  closed.conditions.operators = {0x21, 0x51, 0x61, 0x20};
  closed.conditions.variableIds = {2000010, 1100002, 9190003, 0};
  closed.conditions.values = {5, 2000011, 6, 0};
  closed.settingBytes = {0, 0, 0, 9, 8};

  // The braced list copies both pages, so they must be complete here; a later change to greeting
  // or closed would not reach the event.
  MapEventData event = Event(7, "店主", 2, 1, {greeting, closed});
  event.settingBytes = {1, 0, 4};
  return event;
}

MapEventData Door() {
  EventPage page = Page(-1, "", {Command({CmdTransfer, -2, 3, 10, 12, 0}, 0, {""}), Command({-1}, 0)});
  page.conditions.trigger = kTriggerHeroTouch;
  // 255 arguments is the highest count that one unsigned byte can express.
  page.moveRoute = Route(kMoveTowardHero, {MoveCommand{201, std::vector<std::int32_t>(255, 1), "x"}});
  return Event(2, "", 0, 2, {page});
}

MapEventData Sign() {
  EventPage first = Page(3, "Sign.png", {Command({CmdEndOfList}, 0)});
  EventPage second = Page(
      4, "", {Command({CmdDebugText}, 0, {"", "two", std::string(254, 'y')}), Command({CmdEndOfList}, 0)});
  second.conditions.trigger = kTriggerParallel;
  second.conditions.operators = {0x01, 0x21, 0x31, 0x41};
  second.conditions.variableIds = {2000001, 2000002, 3000000, 9000001};
  // The values run from -1 up to 2000000000, which still fits below the signed 32-bit limit of
  // 2147483647.
  second.conditions.values = {-1, 1000000, 2, 2000000000};
  EventPage third = Page(-1, "", {Command({CmdEndOfList}, 0)});
  third.conditions.trigger = kTriggerEventTouch;
  return Event(5, "看板", 3, 0, {first, second, third});
}

}  // namespace

std::vector<std::uint8_t> MakeMapFile(const MapData& map, Storage storage) {
  std::vector<std::uint8_t> file = EncodeMapFile(map);
  if (!storage.scrambled) return file;
  // Only the bytes behind the plain header go in, so the encoded file must be at least
  // kMapFileHeaderSize long.
  return MakeMapStyleFile(std::vector<std::uint8_t>(file.begin() + kMapFileHeaderSize, file.end()), storage);
}

MapData SampleMap() {
  MapData map;
  map.header.name = "始まりの町";
  map.header.tileSet = 2;
  map.header.width = 4;
  map.header.height = 3;
  ResetMapLayers(map, true, 0, 0);
  // Gives each cell its own number, so swapped axes show: (1, 2) holds 12 and (2, 1) holds 21. The
  // bounds repeat the header's 4 x 3 and must change with it.
  for (std::int32_t x = 0; x < 4; ++x) {
    for (std::int32_t y = 0; y < 3; ++y) map.layers[0].at(x, y) = x * 10 + y;
  }
  map.layers[1].at(3, 2) = 200000 + 1;
  map.layers[2].at(0, 1) = 0;
  map.events = {Shopkeeper(), Door(), Sign()};
  map.header.eventCount = static_cast<std::int32_t>(map.events.size());
  return map;
}

MapData SortedSampleMap() {
  MapData map = SampleMap();
  // Reorders ids 7, 2, 5 to 2, 5, 7; the event count stays right because nothing is added or
  // removed.
  std::stable_sort(map.events.begin(), map.events.end(),
                   [](const MapEventData& a, const MapEventData& b) { return a.id < b.id; });
  return map;
}

}  // namespace test_gamedata
