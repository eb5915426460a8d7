#pragma once
// A text decoded into 32-bit character codes ending with 0, as the
// formatter and the scanner walk it: on the stack when it is short, else
// on the heap.

#include <cstdint>

namespace RuZiv {

class DecodedText {
 public:
  // A null text decodes as an empty one.
  DecodedText(const void* text, int codePage);
  ~DecodedText();
  DecodedText(const DecodedText&) = delete;
  DecodedText& operator=(const DecodedText&) = delete;

  // False when the heap block could not be had.
  bool ok() const { return codes_ != nullptr; }
  const std::uint32_t* codes() const { return codes_; }

 private:
  static constexpr int kStackBytes = 4096;
  std::uint32_t stack_[kStackBytes / 4];
  std::uint32_t* heap_ = nullptr;
  const std::uint32_t* codes_ = nullptr;
};

}  // namespace RuZiv
