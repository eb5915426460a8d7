#pragma once
// A file name of the narrow code page turned into the wide code page for
// the file API: in a local buffer, or an allocated one for a long name.

namespace RuZiv {

class WideFileName {
 public:
  explicit WideFileName(const char* narrow);
  ~WideFileName();
  WideFileName(const WideFileName&) = delete;
  WideFileName& operator=(const WideFileName&) = delete;

  // Null when the name was null or its buffer could not be allocated.
  const char16_t* get() const { return text_; }

 private:
  static constexpr int kLocalUnits = 512;
  char16_t local_[kLocalUnits];
  char16_t* allocated_ = nullptr;
  char16_t* text_ = nullptr;
};

}  // namespace RuZiv
