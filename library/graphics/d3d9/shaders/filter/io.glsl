// What every image filter pixel shader reads on Direct3D 9: it runs
// behind the fixed-function vertex stage, which hands on the vertices'
// coordinate sets as ff_tex0-ff_tex7; the filter constants are the pixel
// shader's float registers.
in vec4 ff_tex0;
in vec4 ff_tex1;
in vec4 ff_tex2;
in vec4 ff_tex3;
in vec4 ff_tex4;
in vec4 ff_tex5;
in vec4 ff_tex6;
in vec4 ff_tex7;
#define v_drawUV ff_tex0.xy
#define v_blendUV ff_tex1.xy
#define uv0 ff_tex0.xy
#define uv1 ff_tex1.xy
#define uv2 ff_tex2.xy
#define uv3 ff_tex3.xy
#define uv4 ff_tex4.xy
#define uv5 ff_tex5.xy
#define uv6 ff_tex6.xy
#define uv7 ff_tex7.xy
uniform sampler2D t0;
uniform sampler2D t1;
uniform sampler2D t2;
out vec4 SV_Target0;

uniform vec4 ps_c[224];
