// Giving up a platform movie's objects, and the players' end.

#include <cstdlib>

#include "library/core/winapi/RzWinApi.h"
#include "library/core/winapi/RzWinApiWrappers.h"
#include "library/movie/win/RzMovieFrameRenderer.h"
#include "library/movie/win/RzMovieWin.h"
#include "library/movie/win/RzMovieWinDs.h"
#include "library/movie/win/RzMovieWinMf.h"
#include "platform/win32/modules/modules.h"

namespace RuZiv {

// Set by whichever part started Media Foundation (the sound converter).
extern std::int32_t g_MediaFoundationStarted;

namespace {

template <typename Interface>
void ReleaseInterface(Interface*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

}  // namespace

int Movie_Win_ReleaseObjects(MovieHandleData* movie) {
  WinApi_EnsureBound();
  if (movie->WinTempFileInUse == 1) {
    WinApi_DeleteFile(movie->WinPath);
    movie->WinTempFileInUse = 0;
  }
  if (movie->MfPlayer != nullptr) Movie_WinMf_Release(movie);
  if (MovieDsPlayer* player = movie->DsPlayer) {
    ReleaseInterface(player->BasicAudio);
    ReleaseInterface(player->MediaSeeking);
    ReleaseInterface(player->MediaControl);
    // Releasing the graph stops it and lets the renderer go; the movie's
    // own reference is the last.
    ReleaseInterface(player->Graph);
    if (player->Renderer != nullptr) player->Renderer->Release();
    player->Renderer = nullptr;
    if (movie->WinFrameImage.pixels == player->Frame.data()) movie->WinFrameImage.pixels = nullptr;
    delete player;
    movie->DsPlayer = nullptr;
  }
  std::free(movie->WinPath);
  movie->WinPath = nullptr;
  return 0;
}

// Media Foundation is started once per process by whichever of the sound
// converter and the movie player needs it first; the movie system's end
// shuts it down.
int Movie_Win_Terminate() {
  WinApi_EnsureBound();
  if (g_MediaFoundationStarted == 0) return 0;
  g_MediaFoundationStarted = 0;
  const win32::HMODULE module = win32::LoadLibraryA("mfplat.dll");
  if (module == nullptr) return 0;
  using Shutdown = win32::HRESULT (*)();
  if (auto shutdown = reinterpret_cast<Shutdown>(win32::GetProcAddress(module, "MFShutdown"))) shutdown();
  return 0;
}

}  // namespace RuZiv
