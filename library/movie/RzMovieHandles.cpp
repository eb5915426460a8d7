// The "Movie" handle type: its registration, its records' start and end,
// and the operations on every live movie.

#include <cstdlib>

#include "library/core/handles/RzHandle.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzClock.h"
#include "library/file/streams/RzMemoryStream.h"
#include "library/file/streams/RzStream.h"
#include "library/movie/RzMovieLookup.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "library/movie/win/RzMovieWin.h"
#include "library/sound/playback/RzSoundPlayback.h"

namespace RuZiv {
namespace {

// Registers the movie handle type with the handle system and supplies the callbacks that prepare
// and release each record. The other movie operations turn a handle into its record through the
// lookup here, which first waits out an asynchronous open. Starting the system must come before
// suspending or resuming, which walk the type's slot table and apply the ordinary stop and play to
// each movie found.
bool g_MovieSystemStarted = false;
MovieClock g_MovieClock = nullptr;

// What the graph loads open movies with. Nothing in the player sets them.
MovieOpenOptions g_MovieOpenSettings{};

bool IsMovieHandle(ObjectHandle handle) {
  // The sign is tested first because -1, the failure value of an open, has every type bit set.
  return handle >= 0 && ((handle & kHandleTypeMask) >> kHandleTypeShift) == kHandleType_Movie;
}

// Every live movie handle, lowest slot first; the list is taken first, as
// an operation on one movie may not touch the others.
template <typename Operation>
void ForEachMovie(Operation operation) {
  const HandleTypeRecord& type = g_HandleTypeTable[kHandleType_Movie];
  if (type.count == 0) return;
  for (int index = type.lowestIndex; index <= type.highestIndex; ++index) {
    const HandleEntryHeader* entry = type.slots[index];
    // Slots between the lowest and highest index can be empty.
    if (entry != nullptr) operation(entry->handle);
  }
}

}  // namespace

MovieHandleData* Movie_Lookup(ObjectHandle movie) {
  if (!IsMovieHandle(movie)) return nullptr;
  // Negative means no usable handle, positive an open still running; only after a successful wait
  // is the record handed out.
  const int pending = Handle_IsAsyncPending(movie);
  if (pending < 0) return nullptr;
  if (pending > 0 && Handle_WaitAsync(movie) != 0) return nullptr;
  return reinterpret_cast<MovieHandleData*>(Handle_Lookup(movie));
}

std::uint64_t Movie_Now() { return g_MovieClock != nullptr ? g_MovieClock() : Clock_GetMicroseconds(); }

// Null returns to the system clock. A playing Theora movie adds the unsigned difference from its
// last reading, so a new clock that reads lower would give a huge step; Movie_Play takes a fresh
// reading.
void Movie_SetClock(MovieClock clock) { g_MovieClock = clock; }

int Movie_InitializeSystem() {
  if (CallTrace_Record("Movie_InitializeSystem") < 0) return -1;
  if (g_MovieSystemStarted) return -1;
  if (HandleType_Register(kHandleType_Movie, sizeof(MovieHandleData), 100, &Movie_InitHandleRecord,
                          &Movie_ReleaseHandleRecord, u"Movie") < 0) {
    return -1;
  }
  if (Movie_Win_Initialize() < 0) {
    // Undone so that a later call can register the type again.
    HandleType_Unregister(kHandleType_Movie);
    return -1;
  }
  g_MovieSystemStarted = true;
  return 0;
}

int Movie_TerminateSystem() {
  if (CallTrace_Record("Movie_TerminateSystem") < 0) return -1;
  if (!g_MovieSystemStarted) return -1;
  // On failure the type stays registered and the system counts as started, so the call can be
  // repeated.
  if (Movie_Win_Terminate() < 0) return -1;
  HandleType_Unregister(kHandleType_Movie);
  g_MovieSystemStarted = false;
  return 0;
}

int Movie_InitHandleRecord(HandleEntryHeader* entry) {
  auto* movie = reinterpret_cast<MovieHandleData*>(entry);
  // Zero would pass for a handle, as the release deletes any plane value that is not negative.
  movie->YPlaneGraph = -1;
  movie->UVPlaneGraph = -1;
  movie->SoundHandle = -1;
  return 0;
}

int Movie_ReleaseHandleRecord(HandleEntryHeader* entry) {
  auto* movie = reinterpret_cast<MovieHandleData*>(entry);
  for (ObjectHandle* plane : {&movie->YPlaneGraph, &movie->UVPlaneGraph}) {
    if (*plane >= 0) Handle_DeleteAnyType(*plane);
    *plane = -1;
  }
  Movie_Win_ReleaseObjects(movie);
  if (movie->IsTheora != 0) {
    // The decoder goes before its stream, since its thread reads from the stream until the close
    // ends it.
    if (movie->Decoder != nullptr) Theora_Close(movie->Decoder);
    if (movie->Stream != nullptr) {
      // The closer must match the opener that OpenStream chose.
      if (movie->StreamIsMemory != 0) {
        MemoryStream_Close(movie->Stream);
      } else {
        Stream_GetFileFuncs()->close(movie->Stream);
      }
    }
    Handle_DeleteAnyType(movie->SoundHandle);
    movie->SoundHandle = -1;
    movie->Decoder = nullptr;
    movie->Stream = nullptr;
    movie->IsTheora = 0;
  }
  // Borrowed pixels belong to someone else, so just the pointer is dropped.
  if (movie->WinFrameImageBorrowed == 0) std::free(movie->WinFrameImage.pixels);
  movie->WinFrameImage.pixels = nullptr;
  return 0;
}

MovieHandleData* Movie_GetHandleRecord(ObjectHandle movie) { return Movie_Lookup(movie); }

int Movie_SetFrameCallback(ObjectHandle movie, MovieFrameCallback callback, std::intptr_t value) {
  MovieHandleData* record = Movie_Lookup(movie);
  if (record == nullptr) return -1;
  record->FrameCallback = callback;
  record->FrameCallbackUser = value;
  return 0;
}

MovieOpenOptions* Movie_GetOpenOptions(MovieOpenOptions* options) {
  *options = g_MovieOpenSettings;
  return options;
}

int Movie_InvalidateSurface(ObjectHandle movie) {
  MovieHandleData* record = Movie_Lookup(movie);
  if (record == nullptr) return -1;
  // The graph's texture went with the old device: the next frame callback
  // writes the current frame again even when the frame has not changed.
  record->FrameDelivered = 0;
  if (record->IsTheora != 0) {
    if (record->Decoder != nullptr) Theora_InvalidateSurface(record->Decoder);
  } else {
    Movie_Win_InvalidateSurface(record);
  }
  return 0;
}

int Movie_SuspendAll() {
  CallTrace_Record("Movie_SuspendAll");
  if (!g_MovieSystemStarted) return -1;
  // Keep is 1, so Playing stays set and marks the movie for Movie_ResumeAll.
  ForEachMovie([](ObjectHandle movie) { Movie_Stop(movie, 1); });
  return 0;
}

int Movie_ResumeAll() {
  CallTrace_Record("Movie_ResumeAll");
  if (!g_MovieSystemStarted) return -1;
  // -1 reuses the stored play type. With resume 1, a movie whose Playing is 0, such as one stopped
  // with keep 0 or already ended, stays stopped.
  ForEachMovie([](ObjectHandle movie) { Movie_Play(movie, -1, 1); });
  return 0;
}

}  // namespace RuZiv
