// The source reader's input: FFmpeg's demuxer over custom reads, from a
// byte stream or from a file descriptor.

#include "platform/mediafoundation/reader_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace mf {

namespace {

constexpr int kIoBufferBytes = 32 * 1024;
constexpr HRESULT kFileNotFound = win32::MakeHresult(0x80070000u | win32::ERROR_FILE_NOT_FOUND);
// A read that the byte stream never completes ends with an error after
// this long instead of hanging the reader.
constexpr auto kReadTimeout = std::chrono::seconds(10);

// Waits for the byte stream to complete one asynchronous read, and holds
// the bytes it reads into. A read given up on after the time-out goes on
// in the byte stream, which keeps the waiter (through the read's result)
// until the read ends: the bytes must not be the reader's own buffer,
// which a reader that gives up may free first.
class ReadWaiter final : public win32::ComObject<IMFAsyncCallback, IID_IMFAsyncCallback> {
 public:
  explicit ReadWaiter(ULONG size) : bytes_(new (std::nothrow) BYTE[size]) {}
  // Null when the memory could not be had.
  BYTE* Bytes() { return bytes_.get(); }
  HRESULT GetParameters(DWORD*, DWORD*) override { return win32::E_NOTIMPL; }
  HRESULT Invoke(IMFAsyncResult* result) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Kept for nobody, the result and the waiter would hold each other.
    if (givenUp_) return win32::S_OK;
    result->AddRef();
    done_ = result;
    ready_.notify_all();
    return win32::S_OK;
  }
  // The completed result (with a reference), or null after the time-out.
  IMFAsyncResult* Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait_for(lock, kReadTimeout, [this] { return done_ != nullptr; });
    IMFAsyncResult* result = done_;
    done_ = nullptr;
    givenUp_ = result == nullptr;
    return result;
  }

 private:
  std::unique_ptr<BYTE[]> bytes_;
  std::mutex mutex_;
  std::condition_variable ready_;
  IMFAsyncResult* done_ = nullptr;
  bool givenUp_ = false;
};

}  // namespace

ReaderInput::~ReaderInput() {
  if (io_ != nullptr) av_freep(&io_->buffer);
  avio_context_free(&io_);
  if (stream_ != nullptr) stream_->Release();
  if (file_ >= 0) close(file_);
}

void ReaderInput::UseByteStream(IMFByteStream* stream) {
  stream->AddRef();
  stream_ = stream;
}

HRESULT ReaderInput::UseFile(const std::string& diskPath) {
  const int file = open(diskPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) return errno == EACCES ? win32::E_ACCESSDENIED : kFileNotFound;
  struct stat status {};
  // A pipe or a device would block or never end.
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(file);
    return kFileNotFound;
  }
  file_ = file;
  return win32::S_OK;
}

HRESULT ReaderInput::OpenFormat(AVFormatContext** format) {
  *format = nullptr;
  if (io_ != nullptr) av_freep(&io_->buffer);
  avio_context_free(&io_);
  if (Seek(this, 0, SEEK_SET) < 0) return win32::E_FAIL;
  auto* ioBuffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  if (ioBuffer == nullptr) return win32::E_OUTOFMEMORY;
  io_ = avio_alloc_context(ioBuffer, kIoBufferBytes, 0, this, &ReadPacket, nullptr, &Seek);
  if (io_ == nullptr) {
    av_free(ioBuffer);
    return win32::E_OUTOFMEMORY;
  }
  AVFormatContext* made = avformat_alloc_context();
  if (made == nullptr) return win32::E_OUTOFMEMORY;
  made->pb = io_;
  made->flags |= AVFMT_FLAG_CUSTOM_IO;
  // On failure FFmpeg frees the context itself.
  if (avformat_open_input(&made, nullptr, nullptr, nullptr) < 0) return MF_E_UNSUPPORTED_BYTESTREAM_TYPE;
  *format = made;
  if (avformat_find_stream_info(made, nullptr) < 0) {
    CloseFormat(format);
    return MF_E_UNSUPPORTED_BYTESTREAM_TYPE;
  }
  return win32::S_OK;
}

void ReaderInput::CloseFormat(AVFormatContext** format) { avformat_close_input(format); }

int ReaderInput::ReadPacket(void* opaque, std::uint8_t* buffer, int size) {
  auto* self = static_cast<ReaderInput*>(opaque);
  return self->file_ >= 0 ? self->ReadFile(buffer, size) : self->ReadStream(buffer, size);
}

std::int64_t ReaderInput::Seek(void* opaque, std::int64_t offset, int whence) {
  auto* self = static_cast<ReaderInput*>(opaque);
  return self->file_ >= 0 ? self->SeekFile(offset, whence) : self->SeekStream(offset, whence);
}

int ReaderInput::ReadFile(std::uint8_t* buffer, int size) {
  for (;;) {
    const ssize_t read = ::read(file_, buffer, static_cast<std::size_t>(size));
    if (read > 0) return static_cast<int>(read);
    if (read == 0) return AVERROR_EOF;
    if (errno != EINTR) return AVERROR(EIO);
  }
}

std::int64_t ReaderInput::SeekFile(std::int64_t offset, int whence) {
  if ((whence & AVSEEK_SIZE) != 0) {
    struct stat status {};
    return fstat(file_, &status) == 0 ? static_cast<std::int64_t>(status.st_size) : -1;
  }
  const int origin = (whence & ~AVSEEK_FORCE) == SEEK_CUR   ? SEEK_CUR
                     : (whence & ~AVSEEK_FORCE) == SEEK_END ? SEEK_END
                                                            : SEEK_SET;
  const off_t position = lseek(file_, static_cast<off_t>(offset), origin);
  return position < 0 ? -1 : static_cast<std::int64_t>(position);
}

int ReaderInput::ReadStream(std::uint8_t* buffer, int size) {
  auto* waiter = new (std::nothrow) ReadWaiter(static_cast<ULONG>(size));
  if (waiter == nullptr) return AVERROR(ENOMEM);
  if (waiter->Bytes() == nullptr) {
    waiter->Release();
    return AVERROR(ENOMEM);
  }
  HRESULT begun = stream_->BeginRead(waiter->Bytes(), static_cast<ULONG>(size), waiter, nullptr);
  ULONG read = 0;
  if (begun == win32::S_OK) {
    IMFAsyncResult* result = waiter->Wait();
    if (result == nullptr) begun = win32::E_FAIL;
    if (result != nullptr) {
      begun = stream_->EndRead(result, &read);
      result->Release();
    }
  }
  if (begun == win32::S_OK) {
    read = std::min(read, static_cast<ULONG>(size));
    std::memcpy(buffer, waiter->Bytes(), read);
  }
  waiter->Release();
  if (begun != win32::S_OK) return AVERROR(EIO);
  return read == 0 ? AVERROR_EOF : static_cast<int>(read);
}

std::int64_t ReaderInput::SeekStream(std::int64_t offset, int whence) {
  QWORD length = 0;
  if ((whence & AVSEEK_SIZE) != 0) {
    return stream_->GetLength(&length) == win32::S_OK ? static_cast<std::int64_t>(length) : -1;
  }
  QWORD position = 0;
  HRESULT result = win32::E_FAIL;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      result = stream_->Seek(msoBegin, offset, 0, &position);
      break;
    case SEEK_CUR:
      result = stream_->Seek(msoCurrent, offset, 0, &position);
      break;
    case SEEK_END:
      if (stream_->GetLength(&length) == win32::S_OK)
        result = stream_->Seek(msoBegin, static_cast<LONGLONG>(length) + offset, 0, &position);
      break;
    default:
      break;
  }
  return result == win32::S_OK ? static_cast<std::int64_t>(position) : -1;
}

}  // namespace mf
