// The filter graph: filters by name, connections, intelligent rendering,
// file rendering through the movie source, running and pausing on the
// graph clock, seeking, rate and volume, and the completion events; and
// the Null Renderer.

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include "platform/dshow/audio_renderer.h"
#include "platform/dshow/base_classes.h"
#include "platform/dshow/graph_clock.h"
#include "platform/dshow/list_enumerator.h"
#include "platform/dshow/movie_source.h"
#include "platform/dshow/mpeg_audio_decoder.h"
#include "platform/win32/files/path.h"
#include "platform/win32/system/codepage.h"

namespace dshow {

namespace {

template <typename Interface>
void ReleaseInterface(Interface*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Each pin in the result carries the reference that Next added, so a caller must pass the list to
// ReleaseAll. A filter that cannot enumerate its pins counts as having none.
std::vector<IPin*> PinsOf(IBaseFilter* filter) {
  std::vector<IPin*> pins;
  IEnumPins* enumerator = nullptr;
  if (filter->EnumPins(&enumerator) != win32::S_OK) return pins;
  IPin* pin = nullptr;
  while (enumerator->Next(1, &pin, nullptr) == win32::S_OK) pins.push_back(pin);
  enumerator->Release();
  return pins;
}

void ReleaseAll(std::vector<IPin*>& pins) {
  for (IPin* pin : pins) pin->Release();
  pins.clear();
}

// A pin that fails to report its direction matches neither one, so callers pass over it.
bool Is(IPin* pin, PIN_DIRECTION wanted) {
  PIN_DIRECTION direction = PINDIR_INPUT;
  return pin->QueryDirection(&direction) == win32::S_OK && direction == wanted;
}

bool IsConnected(IPin* pin) {
  IPin* peer = nullptr;
  if (pin->ConnectedTo(&peer) != win32::S_OK) return false;
  // ConnectedTo hands out a reference with the peer; only the fact of the connection matters here,
  // so it is given back at once.
  peer->Release();
  return true;
}

using FilterEnumerator = ListEnumerator<IEnumFilters, IID_IEnumFilters, IBaseFilter>;

// The file on disk for a Windows path.
std::optional<std::string> DiskPathOf(const char16_t* file) {
  // With a length of -1 the terminating zero is converted and counted too, so "a.avi" measures 6
  // bytes. The second call fills the buffer, and the resize to bytes - 1 then drops that zero from
  // the string.
  const int bytes = win32::WideCharToMultiByte(win32::CP_ACP, 0, file, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::nullopt;
  std::string windowsPath(static_cast<std::size_t>(bytes), '\0');
  win32::WideCharToMultiByte(win32::CP_ACP, 0, file, -1, windowsPath.data(), bytes, nullptr, nullptr);
  windowsPath.resize(static_cast<std::size_t>(bytes - 1));
  return win32::ResolvePath(windowsPath);
}

// The state fields are guarded by mutex_, while the filters are run, paused and stopped without
// it. Stopping the source joins its streaming thread, and Notify takes the same mutex, so a filter
// reporting an event from that thread would otherwise deadlock with the stop.
class FilterGraph final : public IGraphBuilder,
                          public IMediaFilter,
                          public IMediaControl,
                          public IMediaEvent,
                          public IMediaEventSink,
                          public IMediaSeeking,
                          public IBasicAudio {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return win32::E_POINTER;
    *object = nullptr;
    // IUnknown is answered through the IGraphBuilder base, so every query for it yields the same
    // pointer, which COM uses as the object's identity. The casts matter because each base has its
    // own address within the object.
    if (iid == win32::IID_IUnknown || iid == IID_IGraphBuilder) *object = static_cast<IGraphBuilder*>(this);
    if (iid == IID_IMediaFilter) *object = static_cast<IMediaFilter*>(this);
    if (iid == IID_IMediaControl) *object = static_cast<IMediaControl*>(this);
    if (iid == IID_IMediaEvent) *object = static_cast<IMediaEvent*>(this);
    if (iid == IID_IMediaEventSink) *object = static_cast<IMediaEventSink*>(this);
    if (iid == IID_IMediaSeeking) *object = static_cast<IMediaSeeking*>(this);
    if (iid == IID_IBasicAudio) *object = static_cast<IBasicAudio*>(this);
    if (*object == nullptr) return win32::E_NOINTERFACE;
    AddRef();
    return win32::S_OK;
  }
  ULONG AddRef() override { return references_.fetch_add(1) + 1; }
  ULONG Release() override {
    const ULONG left = references_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
  }

  HRESULT AddFilter(IBaseFilter* filter, const char16_t* name) override {
    if (filter == nullptr) return win32::E_POINTER;
    filter->AddRef();
    filters_.push_back(filter);
    return filter->JoinFilterGraph(this, name);
  }
  // The enumerator copies the list and takes its own references, so filters added later do not
  // appear in it and do not disturb it.
  HRESULT EnumFilters(IEnumFilters** filters) override {
    if (filters == nullptr) return win32::E_POINTER;
    *filters = new (std::nothrow) FilterEnumerator(filters_);
    return *filters != nullptr ? win32::S_OK : win32::E_OUTOFMEMORY;
  }
  HRESULT Connect(IPin* output, IPin* input) override {
    if (output == nullptr || input == nullptr) return win32::E_POINTER;
    return output->Connect(input, nullptr);
  }
  HRESULT Disconnect(IPin* pin) override {
    if (pin == nullptr) return win32::E_POINTER;
    return pin->Disconnect();
  }
  // Filters already in the graph are tried first, so one the application added wins over a default
  // one. Otherwise the pin's preferred type picks a decoder or a sound renderer to add; for other
  // types nothing is added and the pin cannot be rendered.
  HRESULT Render(IPin* output) override {
    if (output == nullptr) return win32::E_POINTER;
    if (TryFiltersInGraph(output)) return win32::S_OK;
    AM_MEDIA_TYPE type{};
    if (output->GetPreferredType(&type) != win32::S_OK) return VFW_E_CANNOT_RENDER;
    IBaseFilter* added = nullptr;
    if (type.majortype == MEDIATYPE_Stream && type.subtype == MEDIASUBTYPE_MPEG1Audio) {
      added = new (std::nothrow) MpegAudioDecoder();
      if (added != nullptr) AddFilter(added, u"MPEG Audio Decoder");
    } else if (type.majortype == MEDIATYPE_Audio) {
      added = new (std::nothrow) AudioRenderer();
      if (added != nullptr) AddFilter(added, u"Default DirectSound Device");
    }
    // GetPreferredType filled in a type this method owns, so it is freed before any of the later
    // returns.
    FreeMediaType(type);
    if (added == nullptr) return VFW_E_CANNOT_RENDER;
    // AddFilter took the graph's own reference, so the creating one can go; the pointer stays
    // usable because filters_ holds the filter.
    added->Release();
    return ConnectAndRenderOnward(output, added) ? win32::S_OK : VFW_E_CANNOT_RENDER;
  }

  // Succeeds fully only when each output pin of the source was rendered. If the picture pin finds
  // no filter that takes it while the sound pin is rendered, 1 of 2 gives VFW_S_PARTIAL_RENDER; 0
  // is a failure.
  HRESULT RenderFile(const char16_t* file, const char16_t*) override {
    if (file == nullptr) return win32::E_POINTER;
    const std::optional<std::string> diskPath = DiskPathOf(file);
    if (!diskPath) return VFW_E_NOT_FOUND;
    auto* source = new (std::nothrow) MovieSource();
    if (source == nullptr) return win32::E_OUTOFMEMORY;
    const HRESULT opened = source->Open(*diskPath);
    if (opened != win32::S_OK) {
      source->Release();
      return opened;
    }
    AddFilter(source, file);
    source->Release();
    std::vector<IPin*> pins = PinsOf(source);
    int outputs = 0;
    int rendered = 0;
    for (IPin* pin : pins) {
      if (!Is(pin, PINDIR_OUTPUT)) continue;
      ++outputs;
      if (Render(pin) == win32::S_OK) ++rendered;
    }
    ReleaseAll(pins);
    if (rendered == 0) return VFW_E_CANNOT_RENDER;
    // From here on seeking, rate and duration calls work; until then they return E_NOTIMPL.
    source_ = source;
    return rendered == outputs ? win32::S_OK : VFW_S_PARTIAL_RENDER;
  }

  // The offered clock is ignored: Run, Pause and the position all read GraphClockNow.
  HRESULT SetSyncSource(IReferenceClock*) override { return win32::S_OK; }

  HRESULT Run() override {
    REFERENCE_TIME start = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (state_ == State_Running) return win32::S_OK;
      running_ = true;
      // Events of an earlier run must not end a new wait. They are cleared before the filters
      // start, so one that arrives right after the start is kept.
      events_.clear();
      // Setting the start back by the stream time already reached makes playback resume where it
      // paused. Paused at 30,000,000 (3 s) and run again at clock 100,000,000, start_ is
      // 70,000,000, so stream time goes on from 3 s.
      start_ = GraphClockNow() - pausedStream_;
      state_ = State_Running;
      start = start_;
    }
    HRESULT result = win32::S_OK;
    ForEachFilterSourceLast([&](IBaseFilter* filter) {
      // After the first filter that fails to run, the rest are not started.
      if (result == win32::S_OK && filter->Run(start) != win32::S_OK) result = win32::E_FAIL;
    });
    return result;
  }
  HRESULT Pause() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Only a running graph has a moving stream time to save; a second Pause keeps the value of
      // the first.
      if (state_ == State_Running) pausedStream_ = GraphClockNow() - start_;
      state_ = State_Paused;
    }
    ForEachFilterSourceLast([](IBaseFilter* filter) { filter->Pause(); });
    return win32::S_OK;
  }
  HRESULT Stop() override {
    // The filters stop before the lock is taken, since this may wait for the streaming thread to
    // finish.
    StopFilters();
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    state_ = State_Stopped;
    pausedStream_ = 0;
    return win32::S_OK;
  }
  HRESULT GetState(long, long* state) override {
    if (state == nullptr) return win32::E_POINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    *state = state_;
    return win32::S_OK;
  }

  HRESULT SetTimeFormat(const GUID* format) override {
    if (format == nullptr) return win32::E_POINTER;
    if (*format != TIME_FORMAT_FRAME && *format != TIME_FORMAT_MEDIA_TIME) return win32::E_INVALIDARG;
    // The format decides the unit of durations and positions: frame numbers, or 100-ns units when
    // false.
    frameFormat_ = *format == TIME_FORMAT_FRAME;
    return win32::S_OK;
  }
  HRESULT GetDuration(LONGLONG* duration) override {
    if (duration == nullptr) return win32::E_POINTER;
    if (source_ == nullptr) return win32::E_NOTIMPL;
    *duration = frameFormat_ ? source_->FrameCount() : source_->Duration();
    return win32::S_OK;
  }
  HRESULT GetStopPosition(LONGLONG* stop) override { return GetDuration(stop); }
  HRESULT GetCurrentPosition(LONGLONG* current) override {
    if (current == nullptr) return win32::E_POINTER;
    if (source_ == nullptr) return win32::E_NOTIMPL;
    const REFERENCE_TIME position = CurrentMediaPosition();
    *current = frameFormat_ ? position / source_->FrameTime() : position;
    return win32::S_OK;
  }
  HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG*, DWORD) override {
    if (source_ == nullptr) return win32::E_NOTIMPL;
    // The low two bits of the flags hold the positioning mode. Only an absolute position moves the
    // graph; a null position or another mode returns success and changes nothing.
    if (current == nullptr || (currentFlags & 3) != AM_SEEKING_AbsolutePositioning) return win32::S_OK;
    Reposition(frameFormat_ ? *current * source_->FrameTime() : *current, source_->Rate());
    return win32::S_OK;
  }
  HRESULT SetRate(double rate) override {
    if (source_ == nullptr) return win32::E_NOTIMPL;
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!(rate > 0.0)) return win32::E_INVALIDARG;
    Reposition(CurrentMediaPosition(), rate);
    return win32::S_OK;
  }

  // The volume goes to the first sound renderer in the graph; without one the call reports
  // E_NOTIMPL.
  HRESULT put_Volume(long volume) override {
    for (IBaseFilter* filter : filters_) {
      if (auto* audio = dynamic_cast<AudioRenderer*>(filter)) return audio->SetVolume(volume);
    }
    return win32::E_NOTIMPL;
  }

  HRESULT WaitForCompletion(long timeoutMs, long* eventCode) override {
    if (eventCode == nullptr) return win32::E_POINTER;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!running_) return VFW_E_WRONG_STATE;
    // The predicate is tested before sleeping, so an event queued earlier is returned at once and
    // a timeout of 0 just polls. The lock is released during the wait, which lets Notify add to
    // the queue.
    if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !events_.empty(); }))
      return E_ABORT;
    *eventCode = events_.front();
    events_.pop_front();
    return win32::S_OK;
  }

  HRESULT Notify(long code, LONG_PTR, LONG_PTR) override {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(code);
    changed_.notify_all();
    return win32::S_OK;
  }

 private:
  ~FilterGraph() {
    // The streaming thread has to be gone before the pins it delivers through are taken apart.
    Stop();
    // The filters and their pins hold each other through the connections.
    for (IBaseFilter* filter : filters_) {
      std::vector<IPin*> pins = PinsOf(filter);
      for (IPin* pin : pins) pin->Disconnect();
      ReleaseAll(pins);
      filter->JoinFilterGraph(nullptr, nullptr);
    }
    // Releasing waits until all filters are disconnected, so no Disconnect above meets a peer
    // whose filter the graph has already let go.
    for (IBaseFilter* filter : filters_) filter->Release();
  }

  // Each filter takes a new state before the one that delivers to it, the
  // source last: a renderer that is not yet running drops what it is given
  // (the sound renderer) and a stopping source may wait on one that still
  // holds a sample. A filter the graph adds while rendering a pin comes
  // after the one whose pin it renders, so the filters other than the
  // source are taken from the last added to the first.
  template <typename Change>
  void ForEachFilterSourceLast(Change change) {
    // For a source, a decoder and a renderer added in that order, the calls go to the renderer,
    // the decoder, then the source. While source_ is null the list is simply walked backwards.
    for (auto filter = filters_.rbegin(); filter != filters_.rend(); ++filter) {
      if (*filter != source_) change(*filter);
    }
    if (source_ != nullptr) change(source_);
  }

  void StopFilters() {
    ForEachFilterSourceLast([](IBaseFilter* filter) { filter->Stop(); });
  }

  // The media time the graph has played up to.
  REFERENCE_TIME CurrentMediaPosition() {
    std::lock_guard<std::mutex> lock(mutex_);
    const REFERENCE_TIME stream = state_ == State_Running ? GraphClockNow() - start_ : pausedStream_;
    // Stream time runs at clock speed and media time at the playback rate. From start position
    // 20,000,000, a stream time of 30,000,000 at rate 2.0 has played 60,000,000, which gives
    // 80,000,000. The clamp holds the result within the movie after its end.
    const auto played = static_cast<REFERENCE_TIME>(static_cast<double>(stream) * source_->Rate());
    return std::clamp<REFERENCE_TIME>(source_->StartPosition() + played, 0, source_->Duration());
  }

  // Plays on from `position` at `rate`, in the state the graph was in.
  void Reposition(REFERENCE_TIME position, double rate) {
    FILTER_STATE previous = State_Stopped;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      previous = state_;
    }
    // The source refuses to seek while its thread is joinable, so the filters are stopped first.
    // StopFilters is used rather than Stop because state_ and running_ must survive the move.
    StopFilters();
    source_->SetRate(rate);
    source_->Seek(std::clamp<REFERENCE_TIME>(position, 0, source_->Duration()));
    REFERENCE_TIME start = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Stream time counts from the new start position, so nothing played before the move may be
      // carried over.
      pausedStream_ = 0;
      start_ = start = GraphClockNow();
    }
    ForEachFilterSourceLast([&](IBaseFilter* filter) {
      if (previous == State_Running) filter->Run(start);
      if (previous == State_Paused) filter->Pause();
    });
  }

  // Connects to a free input pin of a filter already in the graph.
  bool TryFiltersInGraph(IPin* output) {
    // A copy is walked because rendering onward can add filters, and growing filters_ would
    // invalidate an iterator into it.
    const std::vector<IBaseFilter*> filters = filters_;
    for (IBaseFilter* filter : filters) {
      if (ConnectAndRenderOnward(output, filter)) return true;
    }
    return false;
  }

  // Connects `output` to the first free input pin that accepts it, then renders each of the
  // filter's unconnected outputs through Render, which may come back here for the next filter. The
  // result tells only whether the first connection was made.
  bool ConnectAndRenderOnward(IPin* output, IBaseFilter* filter) {
    std::vector<IPin*> pins = PinsOf(filter);
    bool connected = false;
    for (IPin* pin : pins) {
      if (!connected && Is(pin, PINDIR_INPUT) && !IsConnected(pin) &&
          output->Connect(pin, nullptr) == win32::S_OK)
        connected = true;
    }
    if (connected) {
      for (IPin* pin : pins) {
        if (Is(pin, PINDIR_OUTPUT) && !IsConnected(pin)) Render(pin);
      }
    }
    ReleaseAll(pins);
    return connected;
  }

  // Starts at 1, the reference of the creator, which CreateAndQuery gives up.
  std::atomic<ULONG> references_{1};
  // One reference is held per entry, and the order of adding is kept because
  // ForEachFilterSourceLast depends on it.
  std::vector<IBaseFilter*> filters_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<long> events_;
  bool running_ = false;
  FILTER_STATE state_ = State_Stopped;
  // The clock reading at stream time 0 while running; the stream time
  // reached while paused.
  REFERENCE_TIME start_ = 0;
  REFERENCE_TIME pausedStream_ = 0;
  // The file source RenderFile added (the graph holds its reference).
  MovieSource* source_ = nullptr;
  bool frameFormat_ = false;
};

template <typename Object>
HRESULT CreateAndQuery(const IID& iid, void** object) {
  if (object == nullptr) return win32::E_POINTER;
  auto* made = new (std::nothrow) Object();
  if (made == nullptr) return win32::E_OUTOFMEMORY;
  const HRESULT result = made->QueryInterface(iid, object);
  // On success the caller's reference from QueryInterface keeps the object alive; on failure this
  // one was the last and the object is destroyed.
  made->Release();
  return result;
}

}  // namespace

HRESULT CreateFilterGraph(const IID& iid, void** object) { return CreateAndQuery<FilterGraph>(iid, object); }
HRESULT CreateNullRenderer(const IID& iid, void** object) {
  return CreateAndQuery<DiscardingRenderer>(iid, object);
}

}  // namespace dshow
