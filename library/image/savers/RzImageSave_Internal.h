#pragma once
// The file a saver writes: created beside its target, every write checked,
// and put in place of the target only when all of them succeeded.

#include <cstdint>

#include "library/file/files/RzFileReplace.h"
#include "library/file/files/RzFileWrite.h"
#include "library/image/formats/RzColorFormat.h"

namespace RuZiv {

class SaveFile {
 public:
  SaveFile() = default;
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;
  // An open file that was never finished is removed, the target kept.
  ~SaveFile() { Abandon(); }

  // False when the file cannot be created.
  bool Create(const char16_t* path) {
    file_ = File_CreateForWrite(path);
    failed_ = false;
    return file_ != nullptr;
  }
  // False once any write failed (that write and the later ones).
  bool Write(const void* data, std::size_t size) {
    if (file_ == nullptr || failed_) return false;
    if (size == 0) return true;
    if (size > 0xFFFFFFFFu || File_Write(file_, data, static_cast<std::uint32_t>(size), nullptr) != 0) {
      failed_ = true;
    }
    return !failed_;
  }
  bool WriteZeros(std::size_t size) {
    static constexpr std::uint8_t kZeros[16] = {};
    for (; size > sizeof kZeros && !failed_; size -= sizeof kZeros) Write(kZeros, sizeof kZeros);
    return Write(kZeros, size);
  }
  // 0 when every write succeeded and the file took the target's place; -1
  // otherwise (the target is then as it was).
  int Finish() {
    if (file_ == nullptr) return -1;
    const int closed = File_CloseWritten(file_);
    file_ = nullptr;
    return failed_ || closed != 0 ? -1 : 0;
  }
  void Abandon() {
    if (file_ == nullptr) return;
    // A file closed after a failed write is removed instead of moved.
    failed_ = true;
    FileReplace_MarkFailed(file_);
    File_CloseWritten(file_);
    file_ = nullptr;
  }

 private:
  win32::HANDLE file_ = nullptr;
  bool failed_ = false;
};

// The encoders' narrow paths, converted into the wide code page.
struct SavePathBuffer {
  char16_t units[512];
};
// widePath when given, else narrowPath converted into `buffer`; null when
// there is neither or the conversion fails.
const char16_t* SavePath_Wide(const char16_t* widePath, const char* narrowPath, SavePathBuffer* buffer);

// True when the format has alpha bits (a mask, or a fourth channel).
inline bool SaveFormat_HasAlpha(const ColorFormat& f) {
  return f.alphaMask != 0 || f.alphaWidth != 0 || f.channelCount == 4;
}

}  // namespace RuZiv
