# The play demos' solid surfaces: _Color lit by one fixed light from the upper left front, with a
# soft ambient share so the far side still reads.
property _Color color 1 1 1 1
property _Ambient float 0.35
queue 2000
cull off
#vertex
#version 300 es
in vec3 a_position;
in vec3 a_normal;
uniform mat4 u_MVP;
uniform mat4 u_ObjectToWorld;
out vec3 v_normal;
void main() {
  gl_Position = u_MVP * vec4(a_position, 1.0);
  v_normal = mat3(u_ObjectToWorld) * a_normal;
}
#fragment
#version 300 es
precision mediump float;
uniform vec4 _Color;
uniform float _Ambient;
in vec3 v_normal;
out vec4 fragColor;
void main() {
  vec3 n = normalize(v_normal);
  float light = abs(dot(n, normalize(vec3(-0.4, 0.7, -0.6))));
  fragColor = vec4(_Color.rgb * (_Ambient + (1.0 - _Ambient) * light), 1.0);
}
