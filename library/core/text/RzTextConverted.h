#pragma once
// A text converted into a 16-bit code page (UTF-16 or the wide code page)
// ending with 0: on the stack when it is short, else on the heap.

namespace RuZiv {

class ConvertedText {
 public:
  // `length` is the text's length as its code page counts it; the
  // conversion has room for that and a margin.
  ConvertedText(const void* text, int length, int fromCodePage, int toCodePage);
  ~ConvertedText();
  ConvertedText(const ConvertedText&) = delete;
  ConvertedText& operator=(const ConvertedText&) = delete;

  // Null when the heap block could not be had.
  const char16_t* get() const { return text_; }

 private:
  static constexpr int kStackUnits = 512;
  static constexpr int kMarginUnits = 16;
  char16_t stack_[kStackUnits];
  char16_t* heap_ = nullptr;
  const char16_t* text_ = nullptr;
};

}  // namespace RuZiv
