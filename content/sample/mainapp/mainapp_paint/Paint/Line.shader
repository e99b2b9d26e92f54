# Canvas of drawn lines: paint layer 1 (_MainTex) over the paper (_Color).
property _MainTex texture
property _Color color 1 1 1 1
queue 2000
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
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec4 line = texture(_MainTex, v_uv);
  fragColor = vec4(mix(_Color.rgb, line.rgb, line.a), 1.0);
}
