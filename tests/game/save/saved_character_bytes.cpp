/*
 * Lays out a map character byte by byte as a save of a given version holds it, and makes a
 * filled-in character to try it with. AppendCharacter writes the fixed fields in order, hands the
 * running and then the saved route to AppendRoute, and ends with the fields that depend on the
 * version. Those come in rising order of version, so for the same character an older layout is the
 * beginning of a newer one.
 */
#include "tests/game/save/saved_character_bytes.h"

#include <cstddef>
#include <string>

namespace save_test {

using test_support::ByteBuilder;

void AppendRoute(ByteBuilder& bytes, const MoveRoute& route) {
  bytes.U8(route.speed).U8(route.secondSpeed).U8(route.frequency).U8(route.moveType);
  bytes.U8(route.options).U8(route.routeOptions);
  bytes.I32(static_cast<std::int32_t>(route.commands.size()));
  for (const MoveCommand& command : route.commands) {
    // The argument count is a single byte, so it holds 255 at most.
    bytes.U8(command.code).U8(static_cast<std::uint8_t>(command.args.size()));
    for (const std::int32_t arg : command.args) bytes.I32(arg);
    // This count is a byte too and includes the zero, which limits the text to 254 bytes. An empty
    // text is 01 00.
    bytes.U8(static_cast<std::uint8_t>(command.text.size() + 1)).Raw(command.text).U8(0);
  }
}

void AppendCharacter(ByteBuilder& bytes, const MapCharacter& c, std::int16_t version) {
  bytes.I32(c.id).I32(c.x).I32(c.y).I32(c.height);
  bytes.U8(c.erased);
  bytes.I32(c.graphicNumber);
  // int16 count with the zero, the name, the zero.
  bytes.I16(static_cast<std::int16_t>(c.graphicFileName.size() + 1)).Raw(c.graphicFileName).U8(0);
  bytes.I16(c.opacity).I16(c.blendType).I16(c.direction).I16(c.pattern);
  bytes.U8(c.routeRunning).U8(c.passThrough);
  AppendRoute(bytes, c.runningRoute);
  AppendRoute(bytes, c.savedRoute);
  bytes.I16(c.moveType).I16(c.moveSpeed).I16(c.moveFrequency).I16(c.animationSpeed);
  bytes.I16(c.routeIndex).I16(c.savedRouteIndex);
  bytes.U8(c.directionFixed).U8(c.aboveAll).U8(c.turnedToHero);
  bytes.I32(static_cast<std::int32_t>(c.reservedList.size()));
  for (const std::int32_t value : c.reservedList) bytes.I32(value);
  // The thresholds add up: version 119 appends 2 + 16 = 18 bytes, version 133 all 34, and version
  // 111 none.
  if (version >= 112) bytes.U8(c.walkingAnimation).U8(c.steppingAnimation);
  if (version >= 115) {
    bytes.I32(c.colourEffectColour).I32(c.colourEffectPeriod).I32(c.colourEffectPhase);
    bytes.I32(c.colourEffectMode);
  }
  if (version >= 120) bytes.I32(c.stepSize);
  if (version >= 133) bytes.I32(c.opacityShiftTarget).I32(c.opacityShiftTotal).I32(c.opacityShiftRemaining);
}

MapCharacter SampleCharacter(std::int32_t seed) {
  MapCharacter c;
  std::int32_t next = seed * 100;
  // Each call gives the next number, so seed 1 uses 100 to 114 and seed 2 starts at 200. As no
  // number repeats, two swapped fields show up.
  const auto value = [&next] { return next++; };
  c.id = value();
  c.x = value();
  c.y = value();
  c.height = value();
  c.erased = 1;
  c.graphicNumber = value();
  // "T.png" makes a tile-sheet graphic: the mode is derived again on reading.
  c.ChooseCharacterGraphicMode("CharaChip/sample" + std::to_string(seed) + "T.png");
  c.opacity = static_cast<std::int16_t>(value());
  c.blendType = 2;
  c.direction = 7;
  c.pattern = 3;
  c.routeRunning = 1;
  c.passThrough = 1;
  c.runningRoute.moveType = kMoveCustomRoute;
  c.runningRoute.speed = 5;
  c.runningRoute.secondSpeed = 4;
  c.runningRoute.frequency = 1;
  c.runningRoute.options = 0x12;
  c.runningRoute.routeOptions = kRouteRepeats;
  c.runningRoute.commands = {{1, {}, ""}, {27, {value(), -5}, "Sound/step.ogg"}};
  c.savedRoute.moveType = kMoveRandom;
  c.savedRoute.commands = {{44, {value()}, ""}};
  c.moveType = kMoveTowardHero;
  c.moveSpeed = 5;
  c.moveFrequency = 2;
  c.animationSpeed = 6;
  c.routeIndex = 1;
  c.savedRouteIndex = 4;
  c.directionFixed = 1;
  c.aboveAll = 1;
  c.turnedToHero = 1;
  // Braced lists are evaluated left to right, so seed 1 gives 108 and -109 here.
  c.reservedList = {value(), -value()};
  c.walkingAnimation = 0;
  c.steppingAnimation = 1;
  c.colourEffectColour = 0x00FF8040;
  c.colourEffectPeriod = value();
  c.colourEffectPhase = value();
  c.colourEffectMode = 1;
  c.stepSize = 2;
  c.opacityShiftTarget = -value();
  c.opacityShiftTotal = value();
  c.opacityShiftRemaining = value();
  return c;
}

}  // namespace save_test
