// The effect command: an effect on a range of pictures, on one character or
// on the map view. Argument 1 packs the target kind (bits 0-3) and the effect
// type (bits 4-11 for pictures, bits 4-7 otherwise); argument 2 is the time
// or period in frames, arguments 3 and 4 the picture range or (3) the
// character, arguments 5-7 the effect's parameters. All but argument 1 go
// through variable resolution.

#include <algorithm>
#include <cstdint>

#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/debug_watches.h"
#include "game/pictures/picture_effects.h"
#include "game/scene/map/map_zoom.h"
#include "game/scene/map_character.h"

namespace {

enum EffectTarget : std::int32_t { kPictures = 0, kCharacter = 1, kMapView = 2 };
enum CharacterEffect : std::int32_t {
  kFlash = 0,
  kShake = 1,
  kColourBackAndForth = 2,
  kColourOneWay = 3,
  kOpacityShift = 4
};
enum MapViewEffect : std::int32_t { kMapZoom = 0 };

struct Reader {
  EventInterpreter& interpreter;
  const EventCommand& command;

  std::int32_t Value(std::size_t index) const { return interpreter.GetVarRelative(ArgAt(command, index)); }
  // Arguments 5-7 clamped to -100..100 and packed with 100 as neutral.
  std::int32_t CharacterColour() const {
    std::int32_t colour = 0;
    for (std::size_t index = 5; index <= 7; ++index)
      colour = colour * 256 + std::clamp(Value(index), -100, 100) + 100;
    return colour;
  }
};

void PictureEffect(const Reader& in, std::int32_t word) {
  const std::int32_t a = in.Value(3);
  const std::int32_t b = in.Value(4);
  const std::int32_t first = std::min(a, b);
  const std::int32_t last = std::max(a, b);
  const std::int32_t effect = (word >> 4) & 0xFF;
  const std::int32_t p1 = in.Value(5);
  const std::int32_t p2 = in.Value(6);
  const std::int32_t p3 = in.Value(7);
  ApplyPictureEffect(first, last, effect, p1, p2, p3, in.Value(2));
  LogPictureWatch(first, last, "Effect");
}

void CharacterEffect(const Reader& in, std::int32_t type) {
  MapCharacter* character = in.interpreter.ResolveCharacterTarget(ArgAt(in.command, 3));
  if (character == nullptr) return;
  switch (type) {
    case kFlash: {
      const std::int32_t colour = in.CharacterColour();
      character->SetCharacterFlash(colour, in.Value(2));
      break;
    }
    case kShake: {
      const std::int32_t x = in.Value(5);
      const std::int32_t y = in.Value(6);
      const std::int32_t count = in.Value(7);
      character->SetCharacterShake(x, y, count, in.Value(2));
      break;
    }
    case kColourBackAndForth:
    case kColourOneWay: {
      const std::int32_t colour = in.CharacterColour();
      character->SetCharacterColourEffect(colour, type == kColourOneWay ? 1 : 0, in.Value(2));
      break;
    }
    case kOpacityShift: {
      const std::int32_t shift = in.Value(5);
      character->SetCharacterOpacityShift(shift, in.Value(2));
      break;
    }
    default:
      break;
  }
}

void MapViewEffect(const Reader& in, std::int32_t type) {
  if (type != kMapZoom) return;
  const std::int32_t x = in.Value(5);
  const std::int32_t y = in.Value(6);
  const std::int32_t zoom = in.Value(7);
  StartScreenZoom(x, y, zoom, in.Value(2));
}

}  // namespace

CommandResult ExecEffect(EventInterpreter& interpreter) {
  const Reader in{interpreter, *interpreter.current};
  const std::int32_t word = ArgAt(in.command, 1);
  const std::int32_t type = (word >> 4) & 0xF;
  switch (word & 0xF) {
    case kPictures:
      PictureEffect(in, word);
      break;
    case kCharacter:
      CharacterEffect(in, type);
      break;
    case kMapView:
      MapViewEffect(in, type);
      break;
    default:
      break;
  }
  return CommandResult::Next;
}
