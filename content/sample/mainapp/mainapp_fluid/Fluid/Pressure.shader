# One Jacobi step of the pressure equation: the neighbours' pressure less the divergence.
property _MainTex texture
property _DivergenceTex texture
property _PressureTex texture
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
uniform sampler2D _DivergenceTex;
uniform sampler2D _PressureTex;
uniform vec4 _PressureTex_TexelSize;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec2 t = _PressureTex_TexelSize.xy;
  float l = texture(_PressureTex, v_uv - vec2(t.x, 0.0)).x;
  float r = texture(_PressureTex, v_uv + vec2(t.x, 0.0)).x;
  float b = texture(_PressureTex, v_uv - vec2(0.0, t.y)).x;
  float u = texture(_PressureTex, v_uv + vec2(0.0, t.y)).x;
  float div = texture(_DivergenceTex, v_uv).x;
  fragColor = vec4(0.25 * (l + r + b + u - div), 0.0, 0.0, 1.0);
}
