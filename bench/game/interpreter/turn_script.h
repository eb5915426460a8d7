#pragma once
// The second mixed loop body of the interpreter benchmarks: not forms drawn
// at random but one script written as a game writes its turn logic. Each
// round of a counted loop:
//   - counts the turn and picks the actor (a data number) from it;
//   - reads the actor's price from the user database by variable data;
//   - on the "battle" switch, calls the damage common event with two
//     numbers (one of them a database cell) and takes its return value;
//   - tests the hero's HP, refills it from a database cell and toggles a
//     switch when it ran out;
//   - pays, and by a two-test condition resets the gold or counts the
//     purchase into a database cell;
//   - builds a log line from a text with a value escape and two string
//     variables, tests the hero's name and sets a switch by it;
//   - calls the log common event with the line as a string argument;
//   - walks the party in a loop counted by a variable, adding into a
//     variable-database cell by variable data, and breaks past the actor;
//   - jumps over the attack bonus when the battle switch is off.
// The interpreter's benchmark and the switch reference both build from these
// lists, so both run the same commands in the same order.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/commands/command_codes.h"

namespace turn_script {

struct ScriptCommand {
  std::int32_t code = 0;
  std::int8_t indent = 0;
  std::vector<std::int32_t> args;
  std::vector<std::string> strings;
};

// Normal variables.
constexpr std::int32_t V(std::int32_t index) { return 2000000 + index; }
constexpr std::int32_t kTurn = V(0);
constexpr std::int32_t kActor = V(1);
constexpr std::int32_t kHp = V(2);
constexpr std::int32_t kDamage = V(3);
constexpr std::int32_t kGold = V(4);
constexpr std::int32_t kPrice = V(5);
constexpr std::int32_t kDefeats = V(6);
constexpr std::int32_t kMember = V(7);
constexpr std::int32_t kWalked = V(8);
constexpr std::int32_t kPartySize = V(9);
constexpr std::int32_t kAttack = V(10);
constexpr std::int32_t kLogged = V(11);
constexpr std::int32_t kVariableCount = 16;
// Switches: spare set 1, holding 0 or 1.
constexpr std::int32_t Sw(std::int32_t index) { return 2100000 + index; }
constexpr std::int32_t kBattleSwitch = Sw(0);
constexpr std::int32_t kRefilledSwitch = Sw(1);
constexpr std::int32_t kHeroNamedSwitch = Sw(2);
constexpr std::int32_t kSwitchCount = 8;
// String variables.
constexpr std::int32_t T(std::int32_t index) { return 3000000 + index; }
constexpr std::int32_t kItemText = T(0);
constexpr std::int32_t kLogLine = T(1);
constexpr std::int32_t kHeroName = T(2);
constexpr std::int32_t kLastLog = T(3);
constexpr std::int32_t kStringCount = 4;
inline const char kHeroNameText[] = "Hero";
// The running common event's self variables: numbers 0-4, strings 5-9.
constexpr std::int32_t Self(std::int32_t index) { return 1600000 + index; }

// The user database's type 0: one data per actor, numeric items max HP,
// price, purchases and attack.
constexpr std::int32_t kActors = 4;
constexpr std::int32_t kActorItems = 4;
constexpr std::int32_t kMaxHpItem = 0;
constexpr std::int32_t kPriceItem = 1;
constexpr std::int32_t kBoughtItem = 2;
constexpr std::int32_t kAttackItem = 3;
constexpr std::int32_t UserCell(std::int32_t data, std::int32_t item) { return 1000000000 + data * 100 + item; }
constexpr std::int32_t ActorValue(std::int32_t data, std::int32_t item) { return 100 * (item + 1) + 10 * data; }
// The variable database's type 0: one numeric item per party member.
constexpr std::int32_t kVariableCellForm = 1100000000;

// The variable operation's option word.
constexpr std::int32_t kConstA = 1 << 2;
constexpr std::int32_t kConstB = 1 << 3;
constexpr std::int32_t Ops(std::int32_t assignment, std::int32_t calculation, std::int32_t flags) {
  return flags | assignment << 8 | calculation << 12;
}
constexpr std::int32_t kAssign = 0, kAddTo = 1, kSubtractFrom = 2, kRemainderOf = 5;
constexpr std::int32_t kPlus = 0, kMinus = 1, kTimes = 2, kDivide = 3, kModulo = 4, kAnd = 5;
// A number test's operator word: the comparison, and the right side a constant.
constexpr std::int32_t kGreater = 0, kEqual = 2, kLessOrEqual = 3, kLess = 4;
constexpr std::int32_t kRightIsConstant = 0x10;
// The string operation's option word: source kind, operator.
constexpr std::int32_t kStringFromText = 0, kStringFromVariable = 1;
constexpr std::int32_t kStringAssign = 0 << 8, kStringAppend = 1 << 8;
// A string test's word: left variable, right side strings[i], operator.
constexpr std::int32_t StringTest(std::int32_t left, std::int32_t op) { return left | op << 28; }
constexpr std::int32_t kTextEqual = 0, kTextContains = 2;
// The database operation's option word: user database, read or write.
constexpr std::int32_t DbOptions(std::int32_t op, std::int32_t direction) { return op << 4 | 2 << 8 | direction << 12; }
constexpr std::int32_t kDbRead = 1, kDbWrite = 0;
// The call's argument word: numbers, strings (from variables), a return value.
constexpr std::int32_t CallWord(std::int32_t numbers, std::int32_t strings, bool returns) {
  return numbers | strings << 4 | (returns ? 1 << 24 : 0);
}
constexpr std::int32_t kDamageEvent = 0;
constexpr std::int32_t kLogEvent = 1;
constexpr std::int32_t kDamageReturnSlot = 2;

constexpr std::int32_t kRoundsPerFrame = 200;
inline const char kSkipLabel[] = "no bonus";

inline ScriptCommand VarOp(std::int8_t indent, std::int32_t target, std::int32_t a, std::int32_t b,
                           std::int32_t options) {
  return {CmdVariableOperation, indent, {target, a, b, options}, {}};
}
inline ScriptCommand Test(std::int8_t indent, std::int32_t left, std::int32_t right, std::int32_t op) {
  return {CmdConditionNumber, indent, {1, left, right, op}, {}};
}
inline ScriptCommand Case(std::int8_t indent, std::int32_t number) { return {CmdCaseLabel, indent, {number}, {}}; }
inline ScriptCommand End(std::int32_t code, std::int8_t indent) { return {code, indent, {}, {}}; }

// The map event's list: the rounds, then the list's end.
inline std::vector<ScriptCommand> TurnLoop() {
  return {
      {CmdLoopCount, 0, {kRoundsPerFrame}, {}},
      VarOp(1, kTurn, 1, 0, Ops(kAddTo, kPlus, kConstA | kConstB)),
      VarOp(1, kActor, kTurn, kActors, Ops(kAssign, kModulo, kConstB)),
      VarOp(1, kBattleSwitch, kTurn, 1, Ops(kAssign, kAnd, kConstB)),
      {CmdDbOperation, 1, {0, kActor, kPriceItem, DbOptions(0, kDbRead), kPrice}, {}},
      Test(1, kBattleSwitch, 1, kEqual | kRightIsConstant),
      Case(1, 1),
      {CmdCallCommonEvent,
       2,
       {500000 + kDamageEvent, CallWord(2, 0, true), kAttack, UserCell(2, kAttackItem), kDamage},
       {}},
      VarOp(2, kHp, kDamage, 0, Ops(kSubtractFrom, kPlus, kConstB)),
      End(CmdBranchEnd, 1),
      Test(1, kHp, 0, kLessOrEqual | kRightIsConstant),
      Case(1, 1),
      VarOp(2, kHp, UserCell(0, kMaxHpItem), 0, Ops(kAssign, kPlus, kConstB)),
      VarOp(2, kDefeats, 1, 0, Ops(kAddTo, kPlus, kConstA | kConstB)),
      VarOp(2, kRefilledSwitch, 1, kRefilledSwitch, Ops(kAssign, kMinus, kConstA)),
      End(CmdBranchEnd, 1),
      VarOp(1, kGold, kPrice, 2, Ops(kSubtractFrom, kTimes, kConstB)),
      {CmdConditionNumber, 1, {2, kGold, 0, kLess | kRightIsConstant, kRefilledSwitch, 1, kEqual | kRightIsConstant}, {}},
      Case(1, 1),
      VarOp(2, kGold, 5000, 0, Ops(kAssign, kPlus, kConstA | kConstB)),
      Case(1, 2),
      {CmdDbOperation, 2, {0, kActor, kBoughtItem, DbOptions(kAddTo, kDbWrite), 1}, {}},
      End(CmdBranchEnd, 1),
      {CmdStringOperation, 1, {kItemText, kStringFromText | kStringAssign, 0}, {"Potion \\v[5]G"}},
      {CmdStringOperation, 1, {kLogLine, kStringFromVariable | kStringAssign, kHeroName}, {}},
      {CmdStringOperation, 1, {kLogLine, kStringFromVariable | kStringAppend, kItemText}, {}},
      {CmdConditionString, 1, {1, StringTest(kHeroName, kTextEqual)}, {kHeroNameText}},
      Case(1, 1),
      VarOp(2, kHeroNamedSwitch, 1, 0, Ops(kAssign, kPlus, kConstA | kConstB)),
      End(CmdBranchEnd, 1),
      {CmdCallCommonEvent, 1, {500000 + kLogEvent, CallWord(0, 1, false), kLogLine}, {}},
      VarOp(1, kMember, 0, 0, Ops(kAssign, kPlus, kConstA | kConstB)),
      {CmdLoopCount, 1, {kPartySize}, {}},
      {CmdVariableOperation, 2, {kVariableCellForm, kTurn, 0, Ops(kAddTo, kPlus, kConstB), 0, kMember, 0}, {}},
      VarOp(2, kWalked, 1, 0, Ops(kAddTo, kPlus, kConstA | kConstB)),
      VarOp(2, kMember, 1, 0, Ops(kAddTo, kPlus, kConstA | kConstB)),
      {CmdConditionNumber, 2, {1, kMember, kActor, kGreater}, {}},
      Case(2, 1),
      End(CmdLoopBreak, 3),
      End(CmdBranchEnd, 2),
      End(CmdLoopEnd, 1),
      Test(1, kBattleSwitch, 0, kEqual | kRightIsConstant),
      Case(1, 1),
      {CmdJumpToLabel, 2, {}, {kSkipLabel}},
      End(CmdBranchEnd, 1),
      VarOp(1, kAttack, 1, 0, Ops(kAddTo, kPlus, kConstA | kConstB)),
      {CmdLabel, 1, {}, {kSkipLabel}},
      VarOp(1, kAttack, 50, 0, Ops(kRemainderOf, kPlus, kConstA | kConstB)),
      End(CmdLoopEnd, 0),
      End(CmdEndOfList, 0),
  };
}

// Common event 0: damage = attack * 2 - defence / 8 + turn % 3, at least 1,
// returned in self variable 2.
inline std::vector<ScriptCommand> DamageEvent() {
  return {
      VarOp(0, Self(2), Self(0), 2, Ops(kAssign, kTimes, kConstB)),
      VarOp(0, Self(2), Self(1), 8, Ops(kSubtractFrom, kDivide, kConstB)),
      VarOp(0, Self(3), kTurn, 3, Ops(kAssign, kModulo, kConstB)),
      VarOp(0, Self(2), Self(3), 0, Ops(kAddTo, kPlus, kConstB)),
      Test(0, Self(2), 1, kLess | kRightIsConstant),
      Case(0, 1),
      VarOp(1, Self(2), 1, 0, Ops(kAssign, kPlus, kConstA | kConstB)),
      End(CmdBranchEnd, 0),
      End(CmdEndOfList, 0),
  };
}

// Common event 1: keeps the line given as its first string argument and
// counts the lines about potions.
inline std::vector<ScriptCommand> LogEvent() {
  return {
      {CmdStringOperation, 0, {kLastLog, kStringFromVariable | kStringAssign, Self(5)}, {}},
      {CmdConditionString, 0, {1, StringTest(Self(5), kTextContains)}, {"Potion"}},
      Case(0, 1),
      VarOp(1, kLogged, 1, 0, Ops(kAddTo, kPlus, kConstA | kConstB)),
      End(CmdBranchEnd, 0),
      End(CmdEndOfList, 0),
  };
}

// What every frame starts from: each variable and switch 0 but these, the
// strings empty but the hero's name, the database cells ActorValue and the
// party's cells 0. (Each frame then runs the same commands.)
inline void ForEachStartValue(auto&& set) {
  set(kHp, 300);
  set(kGold, 5000);
  set(kPartySize, 3);
  set(kAttack, 20);
}
constexpr std::int32_t kPartyCells = 3;

}  // namespace turn_script
