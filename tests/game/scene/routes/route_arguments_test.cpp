// A route command's relative variable IDs made absolute for the character
// that follows the route.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/messages/message_lookup.h"
#include "game/scene/map_character.h"
#include "game/scene/routes/route_arguments.h"
#include "game/shell/errors/event_position.h"
#include "tests/game/scene/routes/route_fixtures.h"
#include "tests/game/support/report_recorder.h"

namespace {

using route_test::Command;

// RewrittenMoveCommand gets a command whose arguments may hold relative IDs, together with the
// character and the runner, and must return the same code with those IDs made absolute. Self
// variables are resolved for any command. Fields are resolved for any command under the forced
// runner, but under the page runner only in the argument positions that the command reads as a
// variable or value. An ID that has no meaning for the character becomes 0 and is reported once
// for each argument.
constexpr std::int32_t kThisSelf3 = 1100003;
constexpr std::int32_t kThisField6 = 9190006;
constexpr std::int32_t kThisCommonSelf2 = 1600002;
constexpr std::int32_t kEvent = 7;
// An event's slots are blocks of ten: for event 7, self variable 3 is 1000073 and field 6 is
// 9100076.
constexpr std::int32_t kEventSelf3 = 1000000 + kEvent * 10 + 3;
constexpr std::int32_t kEventField6 = 9100000 + kEvent * 10 + 6;

enum class Report { kNone, kHeroSelf, kCommonSelf };

// Builds the report as the recorder keeps it: the message, the event position and a closing bar.
// Any value other than kHeroSelf gives the common self variable message, so callers must leave
// kNone out.
std::string ReportText(Report report) {
  const char* message = report == Report::kHeroSelf
                            ? "[動作指定]主人公あるいは仲間に対してはセルフ変数を利用できません。"
                            : "[動作指定]ではコモンセルフ変数を利用できません。";
  return std::string(LookupMessage(message)) + "|" + GetEventPositionText() + "|";
}

TEST(MoveRouteArguments, RelativeIdsNameTheCharactersOwnSlots) {
  struct Case {
    std::string name;
    std::int32_t character;
    RouteRunner runner;
    std::uint8_t code;
    std::vector<std::int32_t> args;
    std::vector<std::int32_t> expected;
    Report report;
  };
  // The page route cases use the same field ID with different codes: code 29 leaves it alone, code
  // 45 resolves its argument, code 21 resolves both, and codes 28, 55 and 47 resolve only the
  // first. The last case checks IDs just outside the relative blocks, such as 1099999 and 1200000,
  // which pass through unchanged.
  const std::vector<Case> cases{
      {"self variable of an event, any code",
       kEvent,
       RouteRunner::kCustom,
       29,
       {kThisSelf3},
       {kEventSelf3},
       Report::kNone},
      {"field, forced runner, any code",
       kEvent,
       RouteRunner::kForced,
       29,
       {kThisField6},
       {kEventField6},
       Report::kNone},
      {"field, page route, a literal argument stays",
       kEvent,
       RouteRunner::kCustom,
       29,
       {kThisField6},
       {kThisField6},
       Report::kNone},
      {"field, page route, a value argument",
       kEvent,
       RouteRunner::kCustom,
       45,
       {kThisField6},
       {kEventField6},
       Report::kNone},
      {"field, page route, a jump's two values",
       kEvent,
       RouteRunner::kCustom,
       21,
       {kThisField6, kThisField6},
       {kEventField6, kEventField6},
       Report::kNone},
      {"field, page route, a variable change: the target, not the value",
       kEvent,
       RouteRunner::kCustom,
       28,
       {kThisField6, kThisField6},
       {kEventField6, kThisField6},
       Report::kNone},
      {"field, page route, an addition: the target, not the value",
       kEvent,
       RouteRunner::kCustom,
       55,
       {kThisField6, kThisField6},
       {kEventField6, kThisField6},
       Report::kNone},
      {"field, page route, only the first argument of a wait",
       kEvent,
       RouteRunner::kCustom,
       47,
       {kThisField6, kThisField6},
       {kEventField6, kThisField6},
       Report::kNone},
      {"the hero has no self variables",
       kHeroCharacterId,
       RouteRunner::kForced,
       45,
       {kThisSelf3, 5},
       {0, 5},
       Report::kHeroSelf},
      {"nor has a party member",
       kFirstPartyMemberId - 2,
       RouteRunner::kForced,
       28,
       {kThisSelf3, 1},
       {0, 1},
       Report::kHeroSelf},
      {"common self variables mean nothing in a route",
       kEvent,
       RouteRunner::kForced,
       28,
       {kThisCommonSelf2, kThisCommonSelf2},
       {0, 0},
       Report::kCommonSelf},
      {"other IDs stay",
       kEvent,
       RouteRunner::kForced,
       28,
       {2000005, 1099999, 1200000, 9189999, 9200000},
       {2000005, 1099999, 1200000, 9189999, 9200000},
       Report::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case keeps the reports of one from being counted in the next.
    game_test_support::ReportRecorder recorder;
    MapCharacter character;
    character.id = c.character;
    const MoveCommand rewritten = RewrittenMoveCommand(Command(c.code, c.args), character, c.runner);
    EXPECT_EQ(rewritten.code, c.code);
    EXPECT_EQ(rewritten.args, c.expected);
    // One report for each argument refused.
    std::vector<std::string> expectedReports;
    // A 0 in the expected arguments marks a refused one, which works because no case that expects
    // a report passes a literal 0. Two common self variables therefore need two reports, while
    // {kThisSelf3, 5} needs one.
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      if (c.report != Report::kNone && c.expected[i] == 0) expectedReports.push_back(ReportText(c.report));
    }
    EXPECT_EQ(recorder.reports(), expectedReports);
  }
}

TEST(MoveRouteArguments, AnEventIdOfAnySizeWrapsInsteadOfOverflowing) {
  MapCharacter character;
  character.id = 400000000;
  const MoveCommand rewritten =
      RewrittenMoveCommand(Command(29, {kThisSelf3}), character, RouteRunner::kCustom);
  // The sum is 4,001,000,003, computed in 64 bits so that the test itself does not overflow.
  // Reduced by 2^32 it becomes -293,967,293, the value expected in the 32-bit argument.
  const std::int64_t wide = 1000000LL + 400000000LL * 10 + 3;
  EXPECT_EQ(rewritten.args[0], static_cast<std::int32_t>(wide));
}

}  // namespace
