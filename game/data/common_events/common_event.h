#pragma once
// Common events: the game's shared scripts, held in one list indexed by
// common-event number. Any event calls them by number or name; the trigger
// byte lets one start automatically or run in parallel while a condition
// holds.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/data/commands/event_command.h"

inline constexpr std::size_t kCommonEventSelfNameCount = 100;
// What the trigger byte's low nibble says.
inline constexpr std::uint8_t kTriggerCalledOnly = 0;
inline constexpr std::uint8_t kTriggerAutoStart = 1;
inline constexpr std::uint8_t kTriggerParallelWhile = 2;
inline constexpr std::uint8_t kTriggerParallelAlways = 3;
// Normal variable 0.
inline constexpr std::int32_t kDefaultStartConditionVariable = 2000000;

struct CommonEventRecord {
  // Always the record's position in its list.
  std::int32_t id = 0;
  std::string name;
  // Low nibble the trigger kind, high nibble the start-condition operator.
  std::uint8_t trigger = 0x20;
  std::int32_t startConditionVariable = kDefaultStartConditionVariable;
  std::int32_t startConditionValue = 0;
  std::array<std::uint8_t, 2> settingPair{};
  CommandList commands;
  // The fields below are kept and copied; the player does not use them.
  std::vector<std::uint8_t> settingBytes{0};
  std::string settingText;
  std::vector<std::string> stringSettings = std::vector<std::string>(11);
  std::vector<std::uint8_t> byteSettings = std::vector<std::uint8_t>(10);
  std::vector<std::vector<std::string>> stringListSettings = std::vector<std::vector<std::string>>(10);
  std::vector<std::vector<std::int32_t>> numberListSettings = std::vector<std::vector<std::int32_t>>(10);
  std::vector<std::int32_t> numberSettings = std::vector<std::int32_t>(5);
  std::array<std::string, kCommonEventSelfNameCount> selfVariableNames;
  std::int32_t extraNumber = 0;
  std::string extraText;
  // The self variable that a call asking for a return value reads; -1 none.
  std::int32_t returnSelfVariable = -1;
  std::string secondExtraText;

  bool operator==(const CommonEventRecord&) const = default;

  std::uint8_t TriggerKind() const { return trigger & 0x0F; }
  std::uint8_t ConditionOperator() const { return trigger >> 4; }
};

// A deque, so that growing the list (a .common file appended during play)
// leaves the command lists that running interpreters point into in place.
using CommonEventList = std::deque<CommonEventRecord>;

// The game's common events.
extern CommonEventList g_CommonEvents;

// A record with its defaults and one empty command.
CommonEventRecord ConstructCommonEventRecord();
// Inserts an empty command at `position`, clamped to the list's size.
void InsertCommonEventCommand(CommonEventRecord& record, std::int32_t position);
void DestroyCommonEventRecord(CommonEventRecord& record);

CommonEventList ConstructCommonEventList();
// An empty list gets one default record with id 0.
void EnsureCommonEventEntry(CommonEventList& list);
void DestroyCommonEventList(CommonEventList& list);
void CopyCommonEventList(CommonEventList& target, const CommonEventList& source);
// Appends default records up to `count` or drops those from `count` on, then
// sets every id to its position.
void ResizeCommonEventList(CommonEventList& list, std::int32_t count);
