#pragma once
// What the movies are told of the drawing device, set by a test for its
// scope and put back afterwards: a device drawing with shaders of a given
// model, and plane graphs that can or cannot be made.

#include "library/movie/RzMovieGraphics.h"

namespace movie_test {

class ScopedMovieGraphics {
 public:
  // Keeps the answers as they are until the test changes them.
  ScopedMovieGraphics() : kept_(RuZiv::g_MovieGraphicsHooks) {}
  // A device of shader model `model`, drawing with its shaders unless
  // `shadersInUse` is false.
  explicit ScopedMovieGraphics(int model, bool shadersInUse = true) : ScopedMovieGraphics() {
    SetShaderModel(model);
    if (shadersInUse) {
      RuZiv::g_MovieGraphicsHooks.shadersInUse = [] { return 1; };
    } else {
      RuZiv::g_MovieGraphicsHooks.shadersInUse = [] { return 0; };
    }
  }
  ScopedMovieGraphics(const ScopedMovieGraphics&) = delete;
  ScopedMovieGraphics& operator=(const ScopedMovieGraphics&) = delete;
  ~ScopedMovieGraphics() { RuZiv::g_MovieGraphicsHooks = kept_; }

  // The device's shader model is `model`; the rest stays as it was.
  void SetShaderModel(int model) {
    Model() = model;
    RuZiv::g_MovieGraphicsHooks.shaderModel = [] { return Model(); };
  }

  // No plane graph can be made.
  void RefusePlaneGraphs() {
    RuZiv::g_MovieGraphicsHooks.makePlaneGraph = [](int, int, int, int) { return RuZiv::ObjectHandle{-1}; };
  }

 private:
  static int& Model() {
    static int model = 0;
    return model;
  }
  RuZiv::MovieGraphicsHooks kept_;
};

}  // namespace movie_test
