# The flat painter's pen and its line canvas. As pen: the stamp (_MainTex) tinted by _Color, its
# alpha scaled by _Alpha, fragments not above _Cutoff dropped, the colour scaled by _FactorA (0
# while erasing lines), blended into the layer by _BlendSrc and _BlendDst. As canvas: the layer in
# _MainTex, premultiplied, cut by the mask (_MaskTex alpha; white when unset) and faded by _Alpha.
property _MainTex texture
property _MaskTex texture
property _Color color 1 1 1 1
property _Alpha float 1
property _FactorA float 1
property _Cutoff float 0
property _BlendSrc float 5
property _BlendDst float 10
property _CullMode float 0
blend _BlendSrc _BlendDst
queue 3000
zwrite off
cull _CullMode
#vertex
#version 300 es
in vec3 a_position;
in vec2 a_uv;
uniform mat4 u_MVP;
out vec2 v_uv;
void main() {
  gl_Position = u_MVP * vec4(a_position, 1.0);
  v_uv = a_uv;
}
#fragment
#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform sampler2D _MaskTex;
uniform vec4 _Color;
uniform float _Alpha;
uniform float _FactorA;
uniform float _Cutoff;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, v_uv) * _Color * texture(_MaskTex, v_uv).a;
  c.a *= _Alpha;
  if (c.a <= _Cutoff) discard;
  fragColor = vec4(c.rgb * _FactorA, c.a);
}
