# The camera filter: turns the hue by _Hue (degrees), scales saturation by _Saturation and value by
# _Value.
property _MainTex texture
property _Hue float 0
property _Saturation float 1
property _Value float 1
ztest off
zwrite off
cull off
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
precision highp float;
uniform sampler2D _MainTex;
uniform float _Hue;
uniform float _Saturation;
uniform float _Value;
in vec2 v_uv;
out vec4 fragColor;
vec3 toHsv(vec3 c) {
  vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
  vec4 p = mix(vec4(c.bg, k.wz), vec4(c.gb, k.xy), step(c.b, c.g));
  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
  float d = q.x - min(q.w, q.y);
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + 1e-10)), d / (q.x + 1e-10), q.x);
}
vec3 toRgb(vec3 c) {
  vec3 p = abs(fract(c.xxx + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
  return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y);
}
void main() {
  vec4 c = texture(_MainTex, v_uv);
  vec3 hsv = toHsv(c.rgb);
  hsv.x = fract(hsv.x + _Hue / 360.0);
  hsv.y = clamp(hsv.y * _Saturation, 0.0, 1.0);
  hsv.z = hsv.z * _Value;
  fragColor = vec4(toRgb(hsv), c.a);
}
