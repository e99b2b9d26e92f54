# Solid shapes in their vertex colours, shaded a little by the facing of each face.
property _Color color 1 1 1 1
cull back
#vertex
#version 300 es
in vec3 a_position;
in vec4 a_color;
in vec3 a_normal;
uniform mat4 u_MVP;
out vec4 v_color;
out vec3 v_normal;
void main() {
  gl_Position = u_MVP * vec4(a_position, 1.0);
  v_color = a_color;
  v_normal = a_normal;
}
#fragment
#version 300 es
precision mediump float;
uniform vec4 _Color;
in vec4 v_color;
in vec3 v_normal;
out vec4 fragColor;
void main() {
  float light = 0.75 + 0.25 * abs(normalize(v_normal).y);
  fragColor = vec4(v_color.rgb * _Color.rgb * light, 1.0);
}
