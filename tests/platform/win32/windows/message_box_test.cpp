// Message boxes: a script answers them in tests; without anyone to answer
// (SDL's dummy driver) a box goes to the standard error stream and is
// answered with its first button.

#include "platform/win32/windows/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MessageBox, AScriptAnswersWithTheBoxAsGiven) {
  struct Seen {
    std::string text;
    std::string caption;
    win32::UINT type;
  };
  std::vector<Seen> seen;
  win32::SetMessageBoxScript([&](const std::string& text, const std::string& caption, win32::UINT type) {
    seen.push_back({text, caption, type});
    return win32::IDCANCEL;
  });
  EXPECT_EQ(win32::MessageBoxA(nullptr, "\x83\x65\x83\x4C\x83\x58\x83\x67", "Caption", win32::MB_OKCANCEL),
            win32::IDCANCEL);
  EXPECT_EQ(win32::MessageBoxA(nullptr, nullptr, nullptr, win32::MB_OK), win32::IDCANCEL);
  win32::SetMessageBoxScript(nullptr);

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, "\x83\x65\x83\x4C\x83\x58\x83\x67");
  EXPECT_EQ(seen[0].caption, "Caption");
  EXPECT_EQ(seen[0].type, win32::MB_OKCANCEL);
  EXPECT_EQ(seen[1].text, "");
}

TEST(MessageBox, WithNobodyToAnswerTheBoxIsWrittenOutAndAnsweredOk) {
  // The tests run on SDL's dummy video driver.
  testing::internal::CaptureStderr();
  EXPECT_EQ(win32::MessageBoxA(nullptr, "\x83\x65\x83\x4C\x83\x58\x83\x67", "Error", win32::MB_OKCANCEL),
            win32::IDOK);
  // The CP932 text reaches the terminal as UTF-8.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[Error]\n\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\n");
}

TEST(MessageBox, AQuestionNobodyCanAnswerIsAnsweredNo) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(win32::MessageBoxA(nullptr, "Reset?", "Alert", win32::MB_YESNO), win32::IDNO);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Alert]\nReset?\n");
}

}  // namespace
