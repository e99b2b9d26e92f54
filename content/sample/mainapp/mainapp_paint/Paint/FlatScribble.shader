# The flat painter's canvas of a picture painted into view: the source picture (_SourceTex) where
# the layer (_RenderTex) has alpha, the canvas colour (_Color, with its alpha) elsewhere, only
# inside the mask (_MaskTex alpha; white when unset), the whole faded by _Alpha.
property _SourceTex texture
property _RenderTex texture
property _MaskTex texture
property _Color color 1 1 1 0
property _Alpha float 1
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
uniform sampler2D _SourceTex;
uniform sampler2D _RenderTex;
uniform sampler2D _MaskTex;
uniform vec4 _Color;
uniform float _Alpha;
uniform float _Cutoff;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec4 picture = texture(_SourceTex, v_uv);
  float shown = texture(_RenderTex, v_uv).a * picture.a;
  vec4 c = vec4(mix(_Color.rgb, picture.rgb, shown), mix(_Color.a, 1.0, shown));
  c.a *= texture(_MaskTex, v_uv).a * _Alpha;
  if (c.a <= _Cutoff) discard;
  fragColor = c;
}
