#pragma once
// One light as the front end hands it to a back end: its kind (1 point,
// 2 spot, 3 directional), three colours, where it stands and points, how
// far it reaches and how its cone and distance weaken it.

namespace RuZiv {

struct LightRecord {
  int kind;
  float diffuse[4];
  float specular[4];
  float ambient[4];
  float position[3];
  float direction[3];
  float range;
  float falloff;
  float attenuation0;
  float attenuation1;
  float attenuation2;
  // Inner and outer cone angles in radians.
  float theta;
  float phi;
};

}  // namespace RuZiv
