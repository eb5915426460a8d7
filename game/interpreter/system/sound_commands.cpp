// The sound command: plays, preloads and releases BGM, BGS and sound
// effects by system-database entry or by a file name written in the
// command; the sound manager does the playing. And the withdrawn speech
// command, which only says so.

#include <cstddef>
#include <string>

#include "game/shell/text/control_code_text.h"
#include "game/data/text/text_escapes.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/messages/message_lookup.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/sound/sound_manager.h"

namespace {

// Argument 1: bits 0-3 the operation, 4-7 the kind, 8-23 the entry, 24-27
// where the entry comes from.
enum SoundOperation : std::int32_t { kPlay = 0, kPreload = 1, kRelease = 2, kReleaseUnused = 3 };
// Any other form leaves the entry at -1, which still reaches the manager: only kNoEntry (-2) holds
// back a play or preload.
enum EntryForm : std::int32_t { kEntryInWord = 0, kEntryInArgument = 1, kEntryByFileName = 2 };

// Argument 7 has two meanings: the option for a sound effect, the loop start for other kinds
// played by file name.
enum SoundArgument : std::size_t {
  kWordArg = 1,
  kFadeArg = 2,
  kEntryArg = 3,
  kStartArg = 4,
  kVolumeArg = 5,
  kTempoArg = 6,
  kLoopOrOptionArg = 7,
};

// The entry the command leaves alone.
constexpr std::int32_t kNoEntry = -2;

std::int32_t ValueAt(EventInterpreter& interpreter, const EventCommand& command, std::size_t index) {
  return interpreter.GetVarRelative(ArgAt(command, index));
}

// A 0 counts as 100, so neither volume nor tempo can be asked for as 0; other values pass
// unchanged.
std::int32_t PercentArgument(EventInterpreter& interpreter, const EventCommand& command, std::size_t index) {
  const std::int32_t value = ValueAt(interpreter, command, index);
  return value == 0 ? 100 : value;
}

}  // namespace

// Unpacks the word, settles the entry, then runs the operation on it. Every path returns Next, so
// the event goes on whatever became of the sound.
CommandResult ExecSound(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  // For example 0x510 holds operation 0 (play), kind 1, entry 5 and form 0 (entry in the word).
  const std::int32_t word = ArgAt(command, kWordArg);
  const std::int32_t operation = word & 0xF;
  const std::int32_t kind = (word >> 4) & 0xF;
  const std::int32_t form = (word >> 24) & 0xF;
  // Damaged data may name a kind the manager does not have.
  if (kind >= static_cast<std::int32_t>(kSoundKindCount)) return CommandResult::Next;

  std::int32_t entry = -1;
  if (form == kEntryInWord) entry = (word >> 8) & 0xFFFF;
  // The start is argument 4, so a command with fewer than five arguments begins at 0.
  const std::int32_t startMs = command.args.size() > kStartArg ? ValueAt(interpreter, command, kStartArg) : 0;
  if (form == kEntryInArgument) {
    entry = ValueAt(interpreter, command, kEntryArg);
    // Only this form needs the test: an entry in the word is masked to 0 to 65535 and cannot be
    // -1.
    if (operation == kRelease && entry == -1) return CommandResult::Next;
  }
  if (form == kEntryByFileName) {
    // Escapes are expanded first, so control codes they bring in are converted too.
    const std::string name =
        ControlCodesToText(ExpandTextEscapes(StringAt(command, 0), interpreter.mapEvent,
                                             interpreter.commonEvent, g_CurrentMap.mapId, true, false));
    const std::int32_t fade = ValueAt(interpreter, command, kFadeArg);
    const std::int32_t volume = PercentArgument(interpreter, command, kVolumeArg);
    const std::int32_t tempo = PercentArgument(interpreter, command, kTempoArg);
    const std::int32_t loopStart = kind != kSoundSe ? ValueAt(interpreter, command, kLoopOrOptionArg) : 0;
    // This call comes before the operation is looked at; the entry it returns is what the switch
    // below works on.
    entry = g_SoundManager.PlaySoundByFileName(name, kind, fade, loopStart, volume, tempo, startMs);
    // This result is a marker and not an entry, so it must not reach the switch.
    if (entry == kSoundAlreadyHandled) return CommandResult::Next;
  }

  switch (operation) {
    case kPlay:
      if (entry != kNoEntry) {
        const bool withOption = kind == kSoundSe && command.args.size() > kLoopOrOptionArg;
        // -1 tells the manager that no option was given: the kind is not a sound effect, or
        // argument 7 is missing.
        const std::int32_t option = withOption ? ValueAt(interpreter, command, kLoopOrOptionArg) : -1;
        g_SoundManager.PlaySound(kind, entry, ValueAt(interpreter, command, kFadeArg), startMs, option);
      }
      break;
    case kPreload:
      if (entry != kNoEntry) g_SoundManager.LoadSoundEntry(kind, entry);
      break;
    case kRelease:
      g_SoundManager.FreeSoundEntry(kind, entry);
      break;
    case kReleaseUnused:
      // Takes neither kind nor entry, yet a kind out of range has already ended the command above.
      g_SoundManager.FreeUnusedSounds(false);
      break;
    default:
      break;
  }
  return CommandResult::Next;
}

// Reports the event's position at each run, then lets the event go on.
CommandResult ExecSynthSpeech(EventInterpreter&) {
  ReportError(
      LookupMessage(
          "【合成音声】＜エラー＞ VRIM RPGエディターVer2.00より、合成音声機能は使用できなくなりました。"),
      LookupMessage("この処理は実行されません。"), GetEventPositionText());
  return CommandResult::Next;
}
