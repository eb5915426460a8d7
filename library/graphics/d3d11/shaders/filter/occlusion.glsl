#version 330 core
// Ambient occlusion in three passes over a depth image (texture 1, depth
// 0-1 as the depth buffer holds it).
//   PASS 0  the share of open space around each texel: c0 = (radius in
//           view units, depth bias, strength, range), c1 = (near, far,
//           texture width, height), c2-c5 the projection and c6-c9 its
//           inverse by columns, c10-c73 the sample kernel (a hemisphere
//           facing the viewer), turned per texel by the 4 x 4 dither
//           pattern (texture 2, wrapped). Writes 1 - strength x the
//           occluded share (0-1) to every channel; 1 where nothing hides
//           the texel's surroundings.
//   PASS 1  a 4 x 4 average of that over texels whose depth lies within
//           c0.x of the centre's (c1.xy = texture size)
//   PASS 2  the picture (texture 1, colour) moved towards the occlusion
//           colour c0.rgb by (1 - occlusion) x power (c1.x); alpha kept
#include "filter/io.glsl"

mat4 Matrix(int first) {
  // The registers hold the columns, so a row vector times it is the
  // row-vector product the matrices are made for.
  return mat4(ps_c[first], ps_c[first + 1], ps_c[first + 2], ps_c[first + 3]);
}

#if PASS == 0
// The view-space point seen at uv with that depth.
vec3 ViewPoint(vec2 uv, float depth) {
  vec4 clip = vec4(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0, depth, 1.0);
  vec4 view = clip * Matrix(6);
  return view.xyz / view.w;
}
#endif

void main() {
#if PASS == 0
  float radius = ps_c[0].x;
  float bias = ps_c[0].y;
  float strength = ps_c[0].z;
  float range = ps_c[0].w;
  vec2 size = ps_c[1].zw;
  vec3 centre = ViewPoint(v_drawUV, texture(t1, v_drawUV).r);
  float angle = texture(t2, v_drawUV * size / 4.0).r * 6.2831853;
  mat2 turn = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
  mat4 projection = Matrix(2);
  float occluded = 0.0;
  for (int i = 0; i < 64; ++i) {
    vec3 k = ps_c[10 + i].xyz;
    vec3 point = centre + vec3(turn * k.xy, -k.z) * radius;
    vec4 clip = vec4(point, 1.0) * projection;
    vec2 uv = vec2(clip.x / clip.w * 0.5 + 0.5, 0.5 - clip.y / clip.w * 0.5);
    vec3 seen = ViewPoint(uv, texture(t1, uv).r);
    float near = abs(centre.z - seen.z) < range ? 1.0 : 0.0;
    occluded += seen.z < point.z - bias ? near : 0.0;
  }
  float open = clamp(1.0 - strength * occluded / 64.0, 0.0, 1.0);
  SV_Target0 = vec4(open);
#elif PASS == 1
  vec2 texel = 1.0 / ps_c[1].xy;
  float depth = texture(t1, v_drawUV).r;
  float sum = 0.0;
  float count = 0.0;
  for (int y = -2; y < 2; ++y) {
    for (int x = -2; x < 2; ++x) {
      vec2 uv = v_drawUV + vec2(float(x), float(y)) * texel;
      float near = abs(texture(t1, uv).r - depth) < ps_c[0].x ? 1.0 : 0.0;
      sum += texture(t0, uv).r * near;
      count += near;
    }
  }
  SV_Target0 = vec4(count > 0.0 ? sum / count : texture(t0, v_drawUV).r);
#else
  float open = texture(t0, v_drawUV).r;
  vec4 picture = texture(t1, v_drawUV);
  float amount = clamp((1.0 - open) * ps_c[1].x, 0.0, 1.0);
  SV_Target0 = vec4(mix(picture.rgb, ps_c[0].rgb, amount), picture.a);
#endif
}
