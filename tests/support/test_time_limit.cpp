// Every test has a time limit of its own, also where many tests run one
// after the other in one process: a test still running when its limit has
// passed ends the process with a line that names it, instead of the test
// runner killing the whole process at its own, much longer limit and
// leaving the reader to guess which test hung. Linked into every test
// program.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// TEST_TIME_LIMIT_SECONDS replaces it, for the harness's own check.
constexpr unsigned kDefaultLimitSeconds = 300;

unsigned LimitSeconds() {
  const char* text = std::getenv("TEST_TIME_LIMIT_SECONDS");
  const long seconds = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return seconds > 0 ? static_cast<unsigned>(seconds) : kDefaultLimitSeconds;
}

unsigned g_limitSeconds = kDefaultLimitSeconds;

// Made when the test starts, so that the signal handler only writes it.
char g_message[1024];
std::size_t g_messageLength = 0;

void OnTimeUp(int) {
  (void)!write(STDERR_FILENO, g_message, g_messageLength);
  _exit(124);
}

void Append(const char* text) {
  const std::size_t room = sizeof g_message - 1 - g_messageLength;
  const std::size_t length = std::min(std::strlen(text), room);
  std::memcpy(g_message + g_messageLength, text, length);
  g_messageLength += length;
}

class TimeLimit : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& test) override {
    g_messageLength = 0;
    Append("\n[ TIMEOUT  ] ");
    Append(test.test_suite_name());
    Append(".");
    Append(test.name());
    Append(
        (" ran past its limit of " + std::to_string(g_limitSeconds) + " s; the process ends here\n").c_str());
    alarm(g_limitSeconds);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { alarm(0); }
};

[[maybe_unused]] const bool g_installed = [] {
  g_limitSeconds = LimitSeconds();
  struct sigaction action {};
  action.sa_handler = OnTimeUp;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TimeLimit);
  return true;
}();

}  // namespace
