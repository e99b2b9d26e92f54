# The sample's own shader: vertex colours shifted by a travelling wave and tinted by _Tint.
queue 2000
property _Tint color 1 1 1 1
property _Speed float 1
cull off
#vertex
#version 300 es
in vec3 a_position;
in vec4 a_color;
uniform mat4 u_MVP;
uniform vec4 _Time;
uniform float _Speed;
out vec4 v_color;
void main() {
  gl_Position = u_MVP * vec4(a_position, 1.0);
  float wave = 0.5 + 0.5 * sin(a_position.x * 2.0 + _Time.y * _Speed);
  v_color = a_color * (0.75 + 0.25 * wave);
}
#fragment
#version 300 es
precision mediump float;
uniform vec4 _Tint;
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = vec4(v_color.rgb * _Tint.rgb, 1.0); }
