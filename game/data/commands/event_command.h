#pragma once
// The event command and the command list: every piece of game logic is a
// list of commands, the pages of the map events and the common events.
//
// A command is its integer arguments (args[0] the EventCommandCode), its
// indent, its string arguments and, for a move-route command, one embedded
// route. The common-event pre-compiler adds a cache of computed values and
// the places of the values the command reads and writes; copies keep both,
// so a copy of a pre-compiled command runs the pre-compiled form too.

#include <cstdint>
#include <vector>

#include "game/data/variables/int_slot_ref.h"
#include "game/data/commands/argument_words.h"
#include "game/data/commands/command_strings.h"
#include "game/data/commands/compact_list.h"
#include "game/data/map/optional_move_route.h"

struct Database;

// The stored form's limits: one signed count byte each.
inline constexpr std::int32_t kMaxEventCommandArgs = 127;
inline constexpr std::int32_t kMaxEventCommandStrings = 127;

// Where a pre-compiled command finds one value it reads or writes.
//
// A slot of the variable store or of a database is kept as an IntSlotRef, so
// it survives the store's lists growing. A constant operand is kept as the
// index of the command's own argument: a copy then addresses its own copy of
// the argument, which holds the same value, and no address dangles when a
// command list grows or a copy outlives its original. The variable
// operation's forms, which read their constants on every run, keep the
// argument's value beside its index (kConstant): a command's arguments
// don't change once it is loaded, and a copy copies both.
struct CachedPointer {
  enum class Kind : std::uint8_t { kNone, kSlot, kArgument, kDatabase, kConstant };

  static CachedPointer Slot(IntSlotRef slot) { return CachedPointer{Kind::kSlot, slot, 0, 0, nullptr}; }
  static CachedPointer Argument(std::int32_t index) {
    return CachedPointer{Kind::kArgument, {}, index, 0, nullptr};
  }
  static CachedPointer Constant(std::int32_t index, std::int32_t value) {
    return CachedPointer{Kind::kConstant, {}, index, value, nullptr};
  }
  static CachedPointer OfDatabase(Database* database) {
    return CachedPointer{Kind::kDatabase, {}, 0, 0, database};
  }

  // The command's own argument: its index, and for kConstant its value.
  bool IsArgument() const { return kind == Kind::kArgument || kind == Kind::kConstant; }

  Kind kind = Kind::kNone;
  IntSlotRef slot;
  std::int32_t argument = 0;
  std::int32_t value = 0;
  Database* database = nullptr;

  bool operator==(const CachedPointer&) const = default;
};

struct alignas(64) EventCommand {
  // The code: args[0]. The readers never leave args empty.
  std::int32_t code() const { return args.empty() ? 0 : args[0]; }

  // The number of the pre-compiled form the dispatcher runs for this
  // command, 0 for none (the dispatcher then goes by the code). The
  // pre-compiler numbers a list's commands last, from their codes and
  // caches; the number lives in the arguments' tag, so any change to the
  // arguments forgets it, and a copy keeps it.
  std::uint16_t form() const { return args.tag(); }
  void SetForm(std::uint16_t number) { args.SetTag(number); }

  // args[0] is the code; the rest belong to the command's handler. The
  // first words lie in the command itself (argument_words.h). The indent
  // shares the words' last machine word.
  [[no_unique_address]] ArgumentWords args{0};
  // Nesting depth in the list. Labels and ends of a structure carry the
  // indent of the command that opens it, the body one more.
  std::int8_t indent = 0;
  CommandStrings strings;
  // Only a move-route command holds one.
  OptionalMoveRoute route;
  // Filled only by the pre-compiler: jump targets, operators, flags ...
  CompactList<std::int32_t> cache;
  // ... and the values the pre-compiled form reads and writes.
  CompactList<CachedPointer> pointers;

  bool operator==(const EventCommand&) const = default;
};

// A command list is walked command by command: a command takes one cache
// line, and starts one (the list's storage is aligned to it), so that a run
// that reads a command's cache or pointers beside its words touches one
// line of the list, not two.
static_assert(sizeof(EventCommand) == 64 && alignof(EventCommand) == 64);

// A command is addressed by its index, its line (from 0). Every list the
// readers build ends with a CmdEndOfList command, so forward searches never
// pass the last line.
using CommandList = std::vector<EventCommand>;
