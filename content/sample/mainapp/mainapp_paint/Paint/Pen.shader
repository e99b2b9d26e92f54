# The painter's pen: its stamp (_MainTex) tinted by _Color, blended into the layer by the factors
# the painter puts into _BlendSrc and _BlendDst. _FactorA scales the colour (0 while erasing lines)
# and fragments not above _Cutoff in alpha are dropped. Line strokes also carry the pen colour as
# vertex colour, the same as _Color, so it is not applied a second time.
property _MainTex texture
property _Color color 1 1 1 1
property _FactorA float 1
property _Cutoff float 0
property _BlendSrc float 5
property _BlendDst float 10
blend _BlendSrc _BlendDst
ztest off
zwrite off
cull off
#vertex
#version 300 es
in vec3 a_position;
in vec2 a_uv;
uniform mat4 u_MVP;
uniform vec4 _MainTex_ST;
out vec2 v_uv;
void main() {
  gl_Position = u_MVP * vec4(a_position, 1.0);
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
}
#fragment
#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _FactorA;
uniform float _Cutoff;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, v_uv) * _Color;
  if (c.a <= _Cutoff) discard;
  fragColor = vec4(c.rgb * _FactorA, c.a);
}
