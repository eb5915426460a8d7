/*
 * Feeds ReadAutomationPlan made-up environments, held in a map, and checks the plan or the error
 * that comes out. Three outcomes are told apart: no plan and no error when the frame count is
 * absent, a filled plan when the values can be read, and no plan with an error that starts with
 * the variable's name when one cannot. The tests share no state and leave the process environment
 * alone.
 */
#include "platform/win32/automation/automation_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using win32::automation::AutomationPlan;
using win32::automation::KeyPress;
using win32::automation::ReadAutomationPlan;

std::optional<AutomationPlan> Read(const std::map<std::string, std::string>& environment,
                                   std::string* error) {
  return ReadAutomationPlan(
      [&](const char* name) -> const char* {
        // A null pointer means the variable is not set, a pointer to an empty text that it is set
        // to nothing. The tests need the difference: a missing frame count switches automation
        // off, an empty one is an error. The pointer borrows from the map, which outlives the
        // call.
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
      },
      error);
}

TEST(AutomationPlanTest, OffUnlessTheFrameCountIsSet) {
  std::string error;
  // The other variables alone switch nothing on.
  EXPECT_FALSE(Read({{"RUZIV_AUTOMATION_KEYS", "5:Return"}, {"RUZIV_AUTOMATION_CAPTURES", "3"}}, &error));
  // The untouched error is what separates a run without automation from a plan that was refused.
  EXPECT_TRUE(error.empty());
}

TEST(AutomationPlanTest, AWholePlanReadsBack) {
  std::string error;
  const std::optional<AutomationPlan> plan = Read({{"RUZIV_AUTOMATION_FRAMES", "300"},
                                                   {"RUZIV_AUTOMATION_KEYS", "60:Return,90:Down:5,120:Z"},
                                                   {"RUZIV_AUTOMATION_CAPTURES", "30,240"},
                                                   {"RUZIV_AUTOMATION_CAPTURE_FOLDER", "/tmp/shots"},
                                                   {"RUZIV_AUTOMATION_FRAME_MS", "20"},
                                                   {"RUZIV_AUTOMATION_SOUND_FILE", "/tmp/heard.raw"},
                                                   {"RUZIV_AUTOMATION_PROGRESS_FILE", "/tmp/frames.txt"}},
                                                  &error);
  ASSERT_TRUE(plan) << error;
  EXPECT_EQ(plan->lastFrame, 300);
  // The last number is how many frames the key is held: 90:Down:5 gives 5, and a key without it,
  // such as 60:Return, gets 2.
  EXPECT_EQ(plan->keys, (std::vector<KeyPress>{{60, "Return", 2}, {90, "Down", 5}, {120, "Z", 2}}));
  EXPECT_EQ(plan->captures, (std::vector<std::int64_t>{30, 240}));
  EXPECT_EQ(plan->frameNanoseconds, 20'000'000);
  // The frame number is padded to five digits, so 30 becomes 00030.
  EXPECT_EQ(CapturePath(*plan, 30), "/tmp/shots/frame-00030.png");
  EXPECT_EQ(plan->soundFile, "/tmp/heard.raw");
  EXPECT_EQ(plan->progressFile, "/tmp/frames.txt");
}

TEST(AutomationPlanTest, TheFrameTimeIsASixtiethOfASecondUnlessGiven) {
  std::string error;
  const std::optional<AutomationPlan> plan = Read({{"RUZIV_AUTOMATION_FRAMES", "1"}}, &error);
  ASSERT_TRUE(plan);
  // 1,000,000,000 / 60 is 16,666,666.67, rounded to the nearest nanosecond.
  EXPECT_EQ(plan->frameNanoseconds, 16'666'667);
  EXPECT_TRUE(plan->keys.empty());
  EXPECT_TRUE(plan->captures.empty());
  EXPECT_TRUE(plan->soundFile.empty());
  EXPECT_TRUE(plan->progressFile.empty());
}

// A test's mistake must not pass as a run without automation: every value
// that cannot be read is an error naming its variable.
TEST(AutomationPlanTest, ValuesThatCannotBeReadAreErrors) {
  struct Case {
    std::map<std::string, std::string> environment;
    const char* variable;
  };
  // Rows about another variable set the frame count to a readable 9, so that the error can come
  // from the variable under test; the bad captures row also names a folder for that reason. The
  // longest frame count is beyond what 64 bits hold.
  const Case cases[] = {
      {{{"RUZIV_AUTOMATION_FRAMES", ""}}, "RUZIV_AUTOMATION_FRAMES"},
      {{{"RUZIV_AUTOMATION_FRAMES", "0"}}, "RUZIV_AUTOMATION_FRAMES"},
      {{{"RUZIV_AUTOMATION_FRAMES", "-5"}}, "RUZIV_AUTOMATION_FRAMES"},
      {{{"RUZIV_AUTOMATION_FRAMES", "12x"}}, "RUZIV_AUTOMATION_FRAMES"},
      {{{"RUZIV_AUTOMATION_FRAMES", "99999999999999999999"}}, "RUZIV_AUTOMATION_FRAMES"},
      {{{"RUZIV_AUTOMATION_FRAMES", "9"}, {"RUZIV_AUTOMATION_KEYS", "Return"}}, "RUZIV_AUTOMATION_KEYS"},
      {{{"RUZIV_AUTOMATION_FRAMES", "9"}, {"RUZIV_AUTOMATION_KEYS", "5:"}}, "RUZIV_AUTOMATION_KEYS"},
      // Keys go down between frames: before the first there is none.
      {{{"RUZIV_AUTOMATION_FRAMES", "9"}, {"RUZIV_AUTOMATION_KEYS", "1:Return"}}, "RUZIV_AUTOMATION_KEYS"},
      {{{"RUZIV_AUTOMATION_FRAMES", "9"}, {"RUZIV_AUTOMATION_KEYS", "5:Return:0"}}, "RUZIV_AUTOMATION_KEYS"},
      {{{"RUZIV_AUTOMATION_FRAMES", "9"}, {"RUZIV_AUTOMATION_KEYS", "5:Return:2:x"}},
       "RUZIV_AUTOMATION_KEYS"},
      {{{"RUZIV_AUTOMATION_FRAMES", "9"}, {"RUZIV_AUTOMATION_KEYS", "5:Return,,6:Z"}},
       "RUZIV_AUTOMATION_KEYS"},
      {{{"RUZIV_AUTOMATION_FRAMES", "9"},
        {"RUZIV_AUTOMATION_CAPTURES", "3,x"},
        {"RUZIV_AUTOMATION_CAPTURE_FOLDER", "/t"}},
       "RUZIV_AUTOMATION_CAPTURES"},
      // Captures without a folder to put them in.
      {{{"RUZIV_AUTOMATION_FRAMES", "9"}, {"RUZIV_AUTOMATION_CAPTURES", "3"}},
       "RUZIV_AUTOMATION_CAPTURE_FOLDER"},
      {{{"RUZIV_AUTOMATION_FRAMES", "9"}, {"RUZIV_AUTOMATION_FRAME_MS", "0"}}, "RUZIV_AUTOMATION_FRAME_MS"},
      {{{"RUZIV_AUTOMATION_FRAMES", "9"}, {"RUZIV_AUTOMATION_SOUND_FILE", ""}}, "RUZIV_AUTOMATION_SOUND_FILE"},
      {{{"RUZIV_AUTOMATION_FRAMES", "9"}, {"RUZIV_AUTOMATION_PROGRESS_FILE", ""}},
       "RUZIV_AUTOMATION_PROGRESS_FILE"},
  };
  for (const Case& test : cases) {
    std::string error;
    EXPECT_FALSE(Read(test.environment, &error)) << test.variable;
    // Searching backwards from position 0 can match at the very beginning alone, so this tests for
    // a prefix.
    EXPECT_EQ(error.rfind(test.variable, 0), 0u) << error;
  }
}

}  // namespace
