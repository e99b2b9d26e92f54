# The same inside a UI canvas: drawn over everything before it, whatever the depth buffer holds.
queue 3000
property _MainTex texture
property _Color color 1 1 1 1
blend 5 1
zwrite off
ztest always
cull off
#vertex
#version 300 es
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 u_MVP;
uniform vec4 _MainTex_ST;
out vec2 v_uv;
out vec4 v_color;
void main() {
  gl_Position = u_MVP * vec4(a_position, 1.0);
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_color = a_color;
}
#fragment
#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * v_color * _Color; }
