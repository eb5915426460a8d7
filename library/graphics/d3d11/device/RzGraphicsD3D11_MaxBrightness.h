#pragma once
// A colour turned to the same hue at full brightness, and the volume
// texture that holds the answer for every colour (128 steps a channel).

namespace RuZiv {

// The three outputs in the order of the inputs; channels above 255 are
// taken as 255. Black and greys give white.
void Graphics_D3D11_RGBToMaxBrightnessRGB(int r, int g, int b, unsigned char* outR, unsigned char* outG,
                                          unsigned char* outB);
// 0, or -1 (logged, everything made released) without a device or when a
// creation fails.
int Graphics_D3D11_RGBToMaxBrightnessVolumeTexture_Create();
void Graphics_D3D11_RGBToMaxBrightnessVolumeTexture_Release();

}  // namespace RuZiv
