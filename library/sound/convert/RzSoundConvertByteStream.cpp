// The byte stream over the layer's stream functions: synchronous reads and
// seeks under its lock, asynchronous reads recorded by BeginRead and
// carried out by the worker, which then invokes the caller's callback.

#include "library/sound/convert/RzSoundConvertByteStream.h"

#include <atomic>
#include <new>

#include "library/core/threads/RzThread.h"
#include "library/core/winapi/RzWinApi.h"
#include "platform/win32/modules/modules.h"

namespace RuZiv {

namespace {

// Adapts a stream reached through a StreamFuncs table to IMFByteStream. Creation makes the object
// and its attribute store, and a separate step starts the worker that BeginRead depends on. A
// request travels through the pending fields: BeginRead fills them and signals the event, the
// worker reads into the caller's buffer and invokes the callback, and EndRead collects the count
// and clears the request. One request can be outstanding at a time. Close has to end the worker
// before the lock and the pending result go, which is why the destructor calls it first.
constexpr win32::DWORD kWorkerWaitMs = 16;
constexpr win32::DWORD kCloseWaitMs = 2;

// Stores null for a missing module as well as for a missing entry, so one test of the slot covers
// both failures. The cast takes its type from the slot, whose declared signature must therefore
// match the export.
template <typename Function>
bool Bind(win32::HMODULE module, Function* slot, const char* name) {
  *slot = module != nullptr ? reinterpret_cast<Function>(win32::GetProcAddress(module, name)) : nullptr;
  return *slot != nullptr;
}

// Holds the lock from construction to the end of the scope, so that the early returns below
// release it too. Copying is deleted because a copy would leave the lock a second time.
class LockScope {
 public:
  explicit LockScope(SysLock* lock) : lock_(lock) { SysLock_Enter(lock_, __FILE__, __LINE__); }
  ~LockScope() { SysLock_Leave(lock_); }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;

 private:
  SysLock* lock_;
};

// The count starts at one, for the creator, and the private destructor leaves Release as the way
// to destroy an object. The entries are copied, but funcs_ and stream_ are borrowed: both must
// outlive this object, and the destructor does not close the stream.
class StreamFuncByteStream final : public mf::IMFByteStream {
 public:
  StreamFuncByteStream(const MediaFoundationEntries& entries, const StreamFuncs* funcs, void* stream,
                       std::int64_t length)
      : entries_(entries), funcs_(funcs), stream_(stream), length_(length) {
    SysLock_Init(&lock_);
  }

  bool MakeAttributes() { return entries_.createAttributes(&attributes_, 0) == win32::S_OK; }

  mf::HRESULT QueryInterface(const mf::IID& iid, void** object) override {
    if (object == nullptr) return win32::E_INVALIDARG;
    if (iid == mf::IID_IMFByteStream || iid == win32::IID_IUnknown) {
      *object = static_cast<mf::IMFByteStream*>(this);
      AddRef();
      return win32::S_OK;
    }
    // Attributes are answered by the separate store made in MakeAttributes, so the reference is
    // added to that object and not to this one.
    if (iid == mf::IID_IMFAttributes && attributes_ != nullptr) {
      attributes_->AddRef();
      *object = attributes_;
      return win32::S_OK;
    }
    *object = nullptr;
    return win32::E_NOINTERFACE;
  }
  mf::ULONG AddRef() override { return references_.fetch_add(1) + 1; }
  mf::ULONG Release() override {
    const mf::ULONG left = references_.fetch_sub(1) - 1;
    // Deletion runs Close, which waits for the worker to finish, so the last reference has to be
    // dropped on another thread.
    if (left == 0) delete this;
    return left;
  }

  mf::HRESULT GetCapabilities(mf::DWORD* capabilities) override {
    if (capabilities == nullptr) return win32::E_INVALIDARG;
    *capabilities = mf::MFBYTESTREAM_IS_READABLE | mf::MFBYTESTREAM_IS_SEEKABLE;
    return win32::S_OK;
  }
  mf::HRESULT GetLength(mf::QWORD* length) override {
    if (length == nullptr) return win32::E_INVALIDARG;
    *length = static_cast<mf::QWORD>(length_);
    return win32::S_OK;
  }
  mf::HRESULT SetLength(mf::QWORD) override { return win32::E_NOTIMPL; }
  mf::HRESULT GetCurrentPosition(mf::QWORD* position) override {
    if (position == nullptr) return win32::E_INVALIDARG;
    LockScope lock(&lock_);
    *position = static_cast<mf::QWORD>(funcs_->tell(stream_));
    return win32::S_OK;
  }
  mf::HRESULT SetCurrentPosition(mf::QWORD position) override {
    return Seek(mf::msoBegin, static_cast<mf::LONGLONG>(position), 0, nullptr);
  }
  mf::HRESULT IsEndOfStream(mf::BOOL* end) override {
    if (end == nullptr) return win32::E_INVALIDARG;
    // The end is reached once the position equals the length: with 100 bytes, position 99 gives 0
    // and position 100 gives 1.
    LockScope lock(&lock_);
    *end = funcs_->tell(stream_) >= length_ ? 1 : 0;
    return win32::S_OK;
  }
  mf::HRESULT Read(mf::BYTE* buffer, mf::ULONG size, mf::ULONG* read) override {
    LockScope lock(&lock_);
    // The worker reads without holding the lock, so taking the lock is not enough to keep two
    // reads apart; the pending flag does that.
    if (pending_ != 0) return win32::E_FAIL;
    const std::size_t got = funcs_->read(buffer, 1, size, stream_);
    // A short count, zero included, is still S_OK; the caller learns of the end from the count or
    // from IsEndOfStream.
    if (read != nullptr) *read = static_cast<mf::ULONG>(got);
    return win32::S_OK;
  }
  mf::HRESULT BeginRead(mf::BYTE* buffer, mf::ULONG size, mf::IMFAsyncCallback* callback,
                        mf::IUnknown* state) override {
    LockScope lock(&lock_);
    if (pending_ != 0) return win32::E_FAIL;
    mf::IMFAsyncResult* result = nullptr;
    // The caller's callback and state travel inside the result object. Nothing has been recorded
    // yet, so a failure here leaves the stream free for another request.
    const mf::HRESULT made = entries_.createAsyncResult(nullptr, callback, state, &result);
    if (made != win32::S_OK) return made;
    pendingResult_ = result;
    pendingBuffer_ = buffer;
    pendingSize_ = size;
    positionAtRequest_ = funcs_->tell(stream_);
    bytesRead_ = 0;
    pending_ = 1;
    // Signalled last, when all the request fields are set. StartWorker must have run before, or no
    // thread picks the request up.
    g_WinApi.SetEvent(event_);
    return win32::S_OK;
  }
  mf::HRESULT EndRead(mf::IMFAsyncResult* result, mf::ULONG* read) override {
    LockScope lock(&lock_);
    // Only the result of the outstanding request is accepted, so a second EndRead for the same one
    // fails. Clearing pending_ below is what lets the next Read, BeginRead or Seek through.
    if (pending_ == 0 || result != pendingResult_) return win32::E_FAIL;
    if (read != nullptr) *read = bytesRead_;
    pendingResult_->Release();
    pendingResult_ = nullptr;
    pending_ = 0;
    return win32::S_OK;
  }
  mf::HRESULT Write(const mf::BYTE*, mf::ULONG, mf::ULONG*) override { return win32::E_NOTIMPL; }
  mf::HRESULT BeginWrite(const mf::BYTE*, mf::ULONG, mf::IMFAsyncCallback*, mf::IUnknown*) override {
    return win32::E_NOTIMPL;
  }
  mf::HRESULT EndWrite(mf::IMFAsyncResult*, mf::ULONG*) override { return win32::E_NOTIMPL; }
  mf::HRESULT Seek(mf::MFBYTESTREAM_SEEK_ORIGIN origin, mf::LONGLONG offset, mf::DWORD,
                   mf::QWORD* position) override {
    if (origin != mf::msoBegin && origin != mf::msoCurrent) return win32::E_INVALIDARG;
    LockScope lock(&lock_);
    // A skipped seek reports success but leaves `position` unwritten.
    if (pending_ != 0) return win32::S_OK;
    funcs_->seek(stream_, offset, origin == mf::msoBegin ? 0 : 1);
    if (position != nullptr) *position = static_cast<mf::QWORD>(funcs_->tell(stream_));
    return win32::S_OK;
  }
  mf::HRESULT Flush() override { return win32::E_NOTIMPL; }
  mf::HRESULT Close() override {
    // Without a worker there is nothing to stop, which makes a second Close, or one after a failed
    // StartWorker, harmless.
    if (worker_ == nullptr) return win32::S_OK;
    {
      LockScope lock(&lock_);
      stop_ = 1;
    }
    while (exited_.load() == 0) g_WinApi.Sleep(kCloseWaitMs);
    // exited_ is set just before the thread function returns, so the thread itself is awaited as
    // well. The event is closed only afterwards, because the worker waits on it.
    g_WinApi.WaitForSingleObject(worker_, win32::INFINITE);
    g_WinApi.CloseHandle(event_);
    g_WinApi.CloseHandle(worker_);
    event_ = nullptr;
    worker_ = nullptr;
    return win32::S_OK;
  }

  mf::HRESULT StartWorker() {
    // An auto-reset event, initially unsignalled: each wake-up consumes the signal, and the worker
    // sleeps again until the next BeginRead.
    event_ = g_WinApi.CreateEventA(nullptr, 0, 0, nullptr);
    if (event_ == nullptr) return win32::E_FAIL;
    worker_ = g_WinApi.CreateThread(nullptr, 0, &WorkerProc, this, 0, nullptr);
    if (worker_ == nullptr) {
      g_WinApi.CloseHandle(event_);
      event_ = nullptr;
      return win32::E_FAIL;
    }
    return win32::S_OK;
  }

 private:
  ~StreamFuncByteStream() {
    // Must come before the releases: until the worker has ended it may still use the pending
    // result and the lock.
    Close();
    if (attributes_ != nullptr) attributes_->Release();
    if (pendingResult_ != nullptr) pendingResult_->Release();
    SysLock_Delete(&lock_);
  }

  static win32::DWORD WorkerProc(void* parameter) {
    auto* self = static_cast<StreamFuncByteStream*>(parameter);
    for (;;) {
      win32::DWORD waited = win32::WAIT_TIMEOUT;
      // The wait is cut into steps of kWorkerWaitMs because Close sets stop_ without signalling
      // the event; the worker notices it after one step at the latest when idle.
      while (waited != win32::WAIT_OBJECT_0 && self->StopRequested() == 0)
        waited = g_WinApi.WaitForSingleObject(self->event_, kWorkerWaitMs);
      SysLock_Enter(&self->lock_, __FILE__, __LINE__);
      // Stop wins over a request that was signalled but not yet begun: its callback is not
      // invoked, and the destructor releases its result if EndRead has not.
      if (waited != win32::WAIT_OBJECT_0 || self->stop_ != 0 || self->pending_ == 0) {
        SysLock_Leave(&self->lock_);
        break;
      }
      SysLock_Leave(&self->lock_);
      // Nothing else touches the stream while the read is pending: reads
      // are refused and seeks skipped.
      const std::size_t got = self->funcs_->read(self->pendingBuffer_, 1, self->pendingSize_, self->stream_);
      self->bytesRead_ = static_cast<mf::ULONG>(got);
      // Invoked with the lock released and bytesRead_ already stored, so that the callback can
      // call EndRead, which takes the lock and reads the count.
      self->entries_.invokeCallback(self->pendingResult_);
    }
    self->exited_.store(1);
    return 0;
  }

  int StopRequested() {
    LockScope lock(&lock_);
    return stop_;
  }

  MediaFoundationEntries entries_;
  std::atomic<mf::ULONG> references_{1};
  std::int32_t pending_ = 0;
  mf::IMFAsyncResult* pendingResult_ = nullptr;
  mf::BYTE* pendingBuffer_ = nullptr;
  mf::ULONG pendingSize_ = 0;
  std::int64_t positionAtRequest_ = 0;
  mf::ULONG bytesRead_ = 0;
  const StreamFuncs* funcs_;
  void* stream_;
  std::int64_t length_;
  mf::IMFAttributes* attributes_ = nullptr;
  SysLock lock_;
  win32::HANDLE worker_ = nullptr;
  win32::HANDLE event_ = nullptr;
  std::int32_t stop_ = 0;
  std::atomic<std::int32_t> exited_{0};
};

}  // namespace

bool MediaFoundation_Bind(MediaFoundationEntries* e) {
  *e = {};
  // The modules stay loaded, since the bound pointers lead into them. A failed load gives null,
  // which Bind turns into a failed binding.
  const win32::HMODULE platform = win32::LoadLibraryA("mfplat.dll");
  const win32::HMODULE readWrite = win32::LoadLibraryA("mfreadwrite.dll");
  // The chain stops at the first missing entry; the slots after it keep the null set above.
  e->bound = Bind(platform, &e->startup, "MFStartup") &&
             Bind(readWrite, &e->createReaderFromUrl, "MFCreateSourceReaderFromURL") &&
             Bind(readWrite, &e->createReaderFromByteStream, "MFCreateSourceReaderFromByteStream") &&
             Bind(platform, &e->createMediaType, "MFCreateMediaType") &&
             Bind(platform, &e->createAttributes, "MFCreateAttributes") &&
             Bind(platform, &e->createAsyncResult, "MFCreateAsyncResult") &&
             Bind(platform, &e->invokeCallback, "MFInvokeCallback") &&
             Bind(platform, &e->createWaveFormat, "MFCreateWaveFormatExFromMFMediaType");
  return e->bound != 0;
}

mf::IMFByteStream* StreamFuncByteStream_Create(const MediaFoundationEntries& entries, const StreamFuncs* funcs,
                                               void* stream, std::int64_t length) {
  WinApi_EnsureBound();
  auto* made = new (std::nothrow) StreamFuncByteStream(entries, funcs, stream, length);
  if (made == nullptr) return nullptr;
  if (!made->MakeAttributes()) {
    // Drops the only reference and so destroys the object; no worker exists yet, so Close returns
    // at once.
    made->Release();
    return nullptr;
  }
  return made;
}

mf::HRESULT StreamFuncByteStream_StartWorker(mf::IMFByteStream* byteStream) {
  // The downcast is unchecked: the argument must come from StreamFuncByteStream_Create.
  return static_cast<StreamFuncByteStream*>(byteStream)->StartWorker();
}

}  // namespace RuZiv
