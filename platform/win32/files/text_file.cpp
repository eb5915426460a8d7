#include "platform/win32/files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win32/files/folder_cache.h"
#include "platform/win32/files/path.h"

namespace win32 {
namespace {

struct OpenMode {
  int flags = 0;          // for open(2)
  std::string posixMode;  // for fdopen and fopencookie
  bool binary = false;
};

// The run time's mode letters: "r", "w" or "a", then "+", "b"/"t" and "x"
// in any order. The Windows run time's caching hints are accepted and ignored.
std::optional<OpenMode> ParseMode(std::string_view mode) {
  if (mode.empty()) return std::nullopt;
  OpenMode parsed;
  char kind = mode[0];
  bool update = false;
  bool exclusive = false;
  for (char c : mode.substr(1)) {
    if (c == '+') {
      update = true;
    } else if (c == 'b') {
      parsed.binary = true;
    } else if (c == 't') {
      parsed.binary = false;
    } else if (c == 'x') {
      exclusive = true;
    } else if (std::string_view("cnNSRTD").find(c) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  int access = update ? O_RDWR : (kind == 'r' ? O_RDONLY : O_WRONLY);
  switch (kind) {
    case 'r':
      parsed.flags = access;
      break;
    case 'w':
      parsed.flags = access | O_CREAT | O_TRUNC | (exclusive ? O_EXCL : 0);
      break;
    case 'a':
      parsed.flags = access | O_CREAT | O_APPEND;
      break;
    default:
      return std::nullopt;
  }
  if (exclusive && kind != 'w') return std::nullopt;
  parsed.flags |= O_CLOEXEC;
  parsed.posixMode = std::string(1, kind) + (update ? "+" : "");
  return parsed;
}

// A text-mode stream over a file descriptor. Writing turns every "\n" into
// "\r\n"; reading turns "\r\n" into "\n" and leaves any other "\r" alone.
//
// Positions stay those of the file, as the Windows run time reports them:
// reads hand the stream either a run of bytes with no "\r" in it (one byte
// each way) or one translated character, and the stream is line-buffered so
// that unwritten output never holds a "\n". The stream's own position
// arithmetic then never counts a translated character wrongly.
class TextStream {
 public:
  explicit TextStream(int fd) : fd_(fd) {}

  ssize_t Read(char* buffer, std::size_t size) {
    if (size == 0) return 0;
    if (!Fill(1)) return ReadResult();
    if (ahead_[start_] != '\r') {
      std::size_t available = end_ - start_;
      const void* carriageReturn = std::memchr(ahead_ + start_, '\r', available);
      if (carriageReturn != nullptr) available = static_cast<const char*>(carriageReturn) - (ahead_ + start_);
      std::size_t count = available < size ? available : size;
      std::memcpy(buffer, ahead_ + start_, count);
      start_ += count;
      return static_cast<ssize_t>(count);
    }
    // A "\r": whether it ends a line depends on the next byte, which may
    // not have been read yet.
    Fill(2);
    if (error_ != 0) return ReadResult();
    bool lineEnd = end_ - start_ >= 2 && ahead_[start_ + 1] == '\n';
    buffer[0] = lineEnd ? '\n' : '\r';
    start_ += lineEnd ? 2 : 1;
    return 1;
  }

  ssize_t Write(const char* data, std::size_t size) {
    if (!DropReadAhead()) return 0;
    std::string translated;
    translated.reserve(size + size / 8);
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] == '\n') translated += '\r';
      translated += data[i];
    }
    std::size_t done = 0;
    while (done < translated.size()) {
      ssize_t count = ::write(fd_, translated.data() + done, translated.size() - done);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return 0;  // the stream marks itself failed
      done += static_cast<std::size_t>(count);
    }
    return static_cast<ssize_t>(size);
  }

  int Seek(off64_t* position, int whence) {
    off64_t offset = *position;
    // The bytes read ahead are not yet the stream's: its position is before them.
    if (whence == SEEK_CUR) offset -= static_cast<off64_t>(end_ - start_);
    start_ = end_ = 0;
    off64_t result = ::lseek64(fd_, offset, whence);
    if (result < 0) return -1;
    *position = result;
    return 0;
  }

  int Close() { return ::close(fd_); }

 private:
  // Makes at least `count` bytes available unless the file ends first.
  // False when none are.
  bool Fill(std::size_t count) {
    if (end_ - start_ >= count) return true;
    std::memmove(ahead_, ahead_ + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
    while (end_ < count) {
      ssize_t got = ::read(fd_, ahead_ + end_, sizeof ahead_ - end_);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) error_ = errno;
      if (got <= 0) break;
      end_ += static_cast<std::size_t>(got);
    }
    return end_ > start_;
  }

  ssize_t ReadResult() {
    if (error_ == 0) return 0;
    errno = std::exchange(error_, 0);
    return -1;
  }

  // Before writing, the file position goes back to where the reader is.
  bool DropReadAhead() {
    if (end_ == start_) return true;
    off64_t back = -static_cast<off64_t>(end_ - start_);
    start_ = end_ = 0;
    return ::lseek64(fd_, back, SEEK_CUR) >= 0;
  }

  int fd_;
  char ahead_[4096];
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  int error_ = 0;
};

std::FILE* OpenTextStream(int fd, const std::string& posixMode) {
  cookie_io_functions_t functions;
  functions.read = [](void* cookie, char* buffer, std::size_t size) {
    return static_cast<TextStream*>(cookie)->Read(buffer, size);
  };
  functions.write = [](void* cookie, const char* data, std::size_t size) {
    return static_cast<TextStream*>(cookie)->Write(data, size);
  };
  functions.seek = [](void* cookie, off64_t* position, int whence) {
    return static_cast<TextStream*>(cookie)->Seek(position, whence);
  };
  functions.close = [](void* cookie) {
    auto* stream = static_cast<TextStream*>(cookie);
    int result = stream->Close();
    delete stream;
    return result;
  };
  auto* stream = new TextStream(fd);
  std::FILE* file = fopencookie(stream, posixMode.c_str(), functions);
  if (file == nullptr) {
    delete stream;  // the caller closes the descriptor
    return nullptr;
  }
  setvbuf(file, nullptr, _IOLBF, BUFSIZ);
  return file;
}

}  // namespace

std::FILE* fopen(const char* windowsPath, const char* mode) {
  std::optional<OpenMode> parsed = mode != nullptr ? ParseMode(mode) : std::nullopt;
  if (windowsPath == nullptr || !parsed) {
    errno = EINVAL;
    return nullptr;
  }
  std::optional<std::string> path = ResolvePath(windowsPath);
  if (!path) {
    errno = ENOENT;
    return nullptr;
  }
  int fd = ::open(path->c_str(), parsed->flags, 0666);
  if ((parsed->flags & O_CREAT) != 0) NoteFolderChange();
  if (fd < 0) return nullptr;
  struct stat status;
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(fd);
    errno = EACCES;  // as the Windows run time answers for a folder
    return nullptr;
  }
  std::FILE* file =
      parsed->binary ? ::fdopen(fd, parsed->posixMode.c_str()) : OpenTextStream(fd, parsed->posixMode);
  if (file == nullptr) {
    int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

}  // namespace win32
