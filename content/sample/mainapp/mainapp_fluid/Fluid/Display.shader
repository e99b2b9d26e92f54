# Carries the dye (_DyeTex) along the velocity back one time step: the dye the fluid shows.
property _MainTex texture
property _DyeTex texture
property _VelocityTex texture
property _Dt float 0.0166667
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
uniform sampler2D _DyeTex;
uniform sampler2D _VelocityTex;
uniform vec4 _VelocityTex_TexelSize;
uniform float _Dt;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec2 back = v_uv - _Dt * texture(_VelocityTex, v_uv).xy * _VelocityTex_TexelSize.xy;
  fragColor = texture(_DyeTex, back);
}
