#pragma once
// A fixture for typing: the input test's window, Shift-JIS as the narrow
// code page, an empty character ring, the input method stand-in reset, and
// every input string, the input method's state and the colours cleared
// afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/system/RzSystem.h"
#include "library/core/text/RzChar.h"
#include "library/input/RzInputCharBuffer.h"
#include "library/input/RzInputIme.h"
#include "library/input/RzInputString.h"
#include "platform/imm/imm.h"
#include "tests/library/input/input_fixture.h"

namespace input_test {

class TextInputTest : public InputTest {
 protected:
  TextInputTest() : savedNarrow_(RuZiv::g_NarrowCodePage) {
    RuZiv::CharCode_SetNarrowCodePage(RuZiv::kCodePageShiftJis);
    imm::Reset();
    // The stand-in's context is attached again: no saved context left over
    // from a test before, or the input method's state would not match it.
    RuZiv::g_ImeState = RuZiv::ImeState{};
    RuZiv::g_ImeFlags = RuZiv::ImeFlags{};
    RuZiv::CharBuffer_Init();
  }
  ~TextInputTest() override {
    RuZiv::InputString_DeleteAll();
    RuZiv::Ime_FreeCandidates();
    RuZiv::g_ImeState = RuZiv::ImeState{};
    RuZiv::g_ImeFlags = RuZiv::ImeFlags{};
    RuZiv::g_InputStringShared = RuZiv::InputStringShared{};
    RuZiv::CharBuffer_Init();
    imm::Reset();
    RuZiv::g_NarrowCodePage = savedNarrow_;
  }

  // Puts the units into the ring and lets the message pump's pass feed
  // them to the active string.
  static void Type(std::u16string_view units) {
    for (char16_t unit : units) RuZiv::CharBuffer_Put(unit);
    RuZiv::SystemWin_ProcessMessages();
  }

  static std::u16string TextOf(std::int32_t handle) {
    const RuZiv::InputStringEntry* entry = RuZiv::InputString_Entry(handle);
    return entry != nullptr ? std::u16string(entry->text, static_cast<std::size_t>(entry->length)) : u"";
  }

  // Hands the stand-in's announcements to the window procedure, as the
  // pump would.
  static void Deliver(const std::vector<imm::Announcement>& messages) {
    for (const imm::Announcement& m : messages)
      win32::SendMessageA(RuZiv::Window_GetHwnd(), m.message, m.wParam, m.lParam);
  }

 private:
  int savedNarrow_;
};

}  // namespace input_test
