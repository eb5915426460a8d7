// The newest frame of the renderer filter into the movie, on the thread
// that updates the movie. The frame is copied out under the filter's lock
// into buffers of the player's own, so the callback and every later draw
// read memory the streaming thread never writes and a media-type change
// never frees.

#include "library/movie/win/RzMovieFrameKind.h"
#include "library/movie/win/RzMovieFrameRenderer.h"
#include "library/movie/win/RzMovieWinDs.h"

namespace RuZiv {

namespace {

enum class Taken { None, Rgb, Planes };

void CopyOut(const std::uint8_t* from, std::size_t bytes, std::vector<std::uint8_t>* to) {
  to->assign(from, from + bytes);
}

Taken TakeFrame(MovieHandleData* movie, MovieFrameRenderer* renderer, MovieDsPlayer* player) {
  std::lock_guard<std::mutex> lock(renderer->Lock);
  if (renderer->FrameReady == 0) return Taken::None;
  movie->NewFrame = 1;
  renderer->FrameReady = 0;
  // Without a callback the frame is not taken.
  if (movie->FrameCallback == nullptr) return Taken::None;
  if (renderer->PlaneBuffer != nullptr) {
    const std::size_t luma = static_cast<std::size_t>(renderer->LumaPitch) * renderer->LumaHeight;
    CopyOut(renderer->PlaneBuffer, luma, &player->LumaPlane);
    CopyOut(renderer->ChromaPlane, static_cast<std::size_t>(renderer->ChromaPitch) * renderer->ChromaHeight,
            &player->ChromaPlane);
    return Taken::Planes;
  }
  if (renderer->FrameBuffer == nullptr) return Taken::None;
  CopyOut(renderer->FrameBuffer, static_cast<std::size_t>(renderer->FramePitch) * renderer->FrameHeight,
          &player->Frame);
  BaseImage& image = movie->WinFrameImage;
  image.width = renderer->FrameWidth;
  image.height = renderer->FrameHeight;
  image.pitch = renderer->FramePitch;
  image.pixels = player->Frame.data();
  MovieFrameKind_InitFormat(renderer->FrameKind, movie->AlphaFrameFormat, renderer->Palette, &image.format);
  return Taken::Rgb;
}

}  // namespace

void Movie_Win_HandOverFrame(MovieHandleData* movie) {
  MovieDsPlayer* player = movie->DsPlayer;
  if (player == nullptr || player->Renderer == nullptr) return;
  const Taken taken = TakeFrame(movie, player->Renderer, player);
  if (taken == Taken::None) return;
  if (taken == Taken::Rgb) {
    movie->WinFrameImageBorrowed = 1;
    movie->FrameImage = &movie->WinFrameImage;
  }
  // Planes are kept for a shader that turns them into colour; no plane
  // graphs are made while the layer draws in software (the renderer then
  // never splits), so the callback copies the frame image.
  movie->FrameCallback(movie, movie->FrameCallbackUser);
}

}  // namespace RuZiv
