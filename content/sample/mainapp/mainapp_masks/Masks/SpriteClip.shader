# A sprite tinted like the built-in one and cut to the world rectangle _MaskClip (x min, y min,
# x max, y max) that a SpriteMask writes. _MaskType 0 shows everything; 1 (the mask may turn)
# takes the box the two corners span whichever way round they come, so a mask turned by quarter
# turns still clips; 2 (only the masked sprites turn) takes the corners as they are. The test is on
# world positions, so a masked sprite may turn freely.
property _MainTex texture
property _Color color 1 1 1 1
property _MaskClip vector -1e6 -1e6 1e6 1e6
property _MaskType float 2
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
uniform mat4 u_ObjectToWorld;
uniform vec4 _MainTex_ST;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_world;
void main() {
  gl_Position = u_MVP * vec4(a_position, 1.0);
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_color = a_color;
  v_world = (u_ObjectToWorld * vec4(a_position, 1.0)).xy;
}
#fragment
#version 300 es
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _MaskClip;
uniform float _MaskType;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_world;
out vec4 fragColor;
void main() {
  if (_MaskType > 0.5) {
    vec2 lo = _MaskClip.xy;
    vec2 hi = _MaskClip.zw;
    if (_MaskType < 1.5) {
      lo = min(_MaskClip.xy, _MaskClip.zw);
      hi = max(_MaskClip.xy, _MaskClip.zw);
    }
    if (any(lessThan(v_world, lo)) || any(greaterThan(v_world, hi))) discard;
  }
  fragColor = texture(_MainTex, v_uv) * v_color * _Color;
}
