// The newest frame of the renderer filter into the movie, on the thread
// that updates the movie. The frame is copied out under the filter's lock
// into buffers of the player's own, so the callback and every later draw
// read memory the streaming thread never writes and a media-type change
// never frees. A frame the filter keeps as planes goes on into the
// movie's plane graphs, which the device turns into colour. A graph that
// lost its frame with the old device at a reset gets the last frame taken
// again at the next update, also while the movie is paused and no new
// frame comes.

#include "library/image/convert/RzMovieFrame.h"
#include "library/movie/RzMovieGraphics.h"
#include "library/movie/win/RzMovieFrameKind.h"
#include "library/movie/win/RzMovieFrameRenderer.h"
#include "library/movie/win/RzMovieWinDs.h"

namespace RuZiv {

namespace {

void CopyOut(const std::uint8_t* from, std::size_t bytes, std::vector<std::uint8_t>* to) {
  to->assign(from, from + bytes);
}

MovieDsTaken TakeFrame(MovieHandleData* movie, MovieFrameRenderer* renderer, MovieDsPlayer* player) {
  std::lock_guard<std::mutex> lock(renderer->Lock);
  if (renderer->FrameReady == 0) return MovieDsTaken::None;
  movie->NewFrame = 1;
  renderer->FrameReady = 0;
  // Without a callback the frame is not taken.
  if (movie->FrameCallback == nullptr) return MovieDsTaken::None;
  if (renderer->PlaneBuffer != nullptr) {
    const std::size_t luma = static_cast<std::size_t>(renderer->LumaPitch) * renderer->LumaHeight;
    CopyOut(renderer->PlaneBuffer, luma, &player->LumaPlane);
    CopyOut(renderer->ChromaPlane, static_cast<std::size_t>(renderer->ChromaPitch) * renderer->ChromaHeight,
            &player->ChromaPlane);
    player->TakenLuma = {player->LumaPlane.data(), renderer->LumaWidth, renderer->LumaHeight,
                         renderer->LumaPitch, 1};
    player->TakenChroma = {player->ChromaPlane.data(), renderer->ChromaWidth, renderer->ChromaHeight,
                           renderer->ChromaPitch, 2};
    return MovieDsTaken::Planes;
  }
  if (renderer->FrameBuffer == nullptr) return MovieDsTaken::None;
  CopyOut(renderer->FrameBuffer, static_cast<std::size_t>(renderer->FramePitch) * renderer->FrameHeight,
          &player->Frame);
  BaseImage& image = movie->WinFrameImage;
  image.width = renderer->FrameWidth;
  image.height = renderer->FrameHeight;
  image.pitch = renderer->FramePitch;
  image.pixels = player->Frame.data();
  MovieFrameKind_InitFormat(renderer->FrameKind, movie->AlphaFrameFormat, renderer->Palette, &image.format);
  return MovieDsTaken::Rgb;
}

// The filter makes its RGB frame from the first picture only while it
// keeps planes, so planes the plane graphs cannot take are converted here
// into the frame image: the callback never gets an old frame. False when
// not even that can be done.
bool ConvertPlanesToFrameImage(MovieHandleData* movie, MovieDsPlayer* player) {
  const MoviePlane& luma = player->TakenLuma;
  const MoviePlane& chroma = player->TakenChroma;
  const int width = luma.width;
  const int height = luma.height;
  if (width <= 0 || height <= 0) return false;
  player->Frame.assign(static_cast<std::size_t>(width) * 4 * height, 0);
  BaseImage& image = movie->WinFrameImage;
  ColorFormat_InitXRGB8(&image.format);
  image.width = width;
  image.height = height;
  image.pitch = width * 4;
  image.pixels = player->Frame.data();
  MovieFrame_PlanesToRgb(luma.pixels, luma.pitch, chroma.pixels, chroma.pitch, chroma.width, chroma.height,
                         width, height, &image);
  return true;
}

}  // namespace

void Movie_Win_HandOverFrame(MovieHandleData* movie) {
  MovieDsPlayer* player = movie->DsPlayer;
  if (player == nullptr || player->Renderer == nullptr) return;
  MovieDsTaken taken = TakeFrame(movie, player->Renderer, player);
  if (taken != MovieDsTaken::None) {
    player->LastTaken = taken;
  } else if (movie->FrameDelivered == 0 && movie->FrameCallback != nullptr) {
    // The graph no longer holds the frame it was given (the device that
    // held it was reset): the last frame taken, still in the player's
    // buffers, goes in again.
    taken = player->LastTaken;
  }
  if (taken == MovieDsTaken::None) return;
  if (taken == MovieDsTaken::Planes &&
      Movie_WritePlaneGraphs(&movie->YPlaneGraph, &movie->UVPlaneGraph, player->TakenLuma,
                             player->TakenChroma, 0) < 0 &&
      !ConvertPlanesToFrameImage(movie, player)) {
    return;
  }
  movie->WinFrameImageBorrowed = 1;
  movie->FrameImage = &movie->WinFrameImage;
  movie->FrameCallback(movie, movie->FrameCallbackUser);
  movie->FrameDelivered = 1;
}

}  // namespace RuZiv
