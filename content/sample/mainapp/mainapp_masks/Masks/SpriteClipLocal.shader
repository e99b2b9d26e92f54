# A sprite tinted like the built-in one and cut to the rectangle a SpriteMask2 writes into the
# renderer's overrides: _MaskClip holds two opposite corners in the renderer's local space and
# _Rotation (degrees) the turn of the mask's edges in that space. Turning the corners and the
# point back by _Rotation makes the rectangle axis-aligned, so sprite and mask may both turn.
property _MainTex texture
property _Color color 1 1 1 1
property _MaskClip vector -1e6 -1e6 1e6 1e6
property _Rotation float 0
queue 3000
blend 5 10
zwrite off
cull off
#vertex
#version 300 es
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 u_MVP;
uniform vec4 _MainTex_ST;
uniform vec4 _MaskClip;
uniform float _Rotation;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
flat out vec4 v_box;
void main() {
  gl_Position = u_MVP * vec4(a_position, 1.0);
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_color = a_color;
  float t = radians(-_Rotation);
  mat2 back = mat2(cos(t), sin(t), -sin(t), cos(t));
  vec2 a = back * _MaskClip.xy;
  vec2 b = back * _MaskClip.zw;
  v_local = back * a_position.xy;
  v_box = vec4(min(a, b), max(a, b));
}
#fragment
#version 300 es
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
flat in vec4 v_box;
out vec4 fragColor;
void main() {
  if (any(lessThan(v_local, v_box.xy)) || any(greaterThan(v_local, v_box.zw))) discard;
  fragColor = texture(_MainTex, v_uv) * v_color * _Color;
}
