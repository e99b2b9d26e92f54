# The velocity's divergence (in _MainTex) by central differences, into the red channel.
property _MainTex texture
property _VelocityTex texture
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
uniform sampler2D _VelocityTex;
uniform vec4 _VelocityTex_TexelSize;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec2 t = _VelocityTex_TexelSize.xy;
  float l = texture(_VelocityTex, v_uv - vec2(t.x, 0.0)).x;
  float r = texture(_VelocityTex, v_uv + vec2(t.x, 0.0)).x;
  float b = texture(_VelocityTex, v_uv - vec2(0.0, t.y)).y;
  float u = texture(_VelocityTex, v_uv + vec2(0.0, t.y)).y;
  fragColor = vec4(0.5 * (r - l + u - b), 0.0, 0.0, 1.0);
}
