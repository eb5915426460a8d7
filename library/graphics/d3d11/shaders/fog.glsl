// The fog factor of a vertex at view depth `depth` by the fog kind (0
// none, 1 exponential, 2 squared exponential, 3 linear), from the common
// constants' fog parameters; the pixel shaders mix the fog colour in by it
// (1 keeps the colour). The stage includes common_constants.glsl first.
float FogFactor(int kind, float depth) {
  float f = 1.0;
  if (kind == 1) f = pow(shared.fogParam.w, -depth * shared.fogParam.z);
  if (kind == 2) f = pow(shared.fogParam.w, -(depth * shared.fogParam.z) * (depth * shared.fogParam.z));
  if (kind == 3) f = shared.fogParam.x + depth * shared.fogParam.y;
  return clamp(f, 0.0, 1.0);
}
