# A reflecting surface: the reflection texture the mirror component renders, looked up through
# _ProjMatrix (object space to the viewing camera's screen, 0..1), mixed with the surface's own
# colour by _Reflectivity.
property _ReflectionTex texture
property _ProjMatrix matrix
property _Color color 0.1 0.1 0.15 1
property _Reflectivity float 0.85
#vertex
#version 300 es
in vec3 a_position;
uniform mat4 u_MVP;
uniform mat4 _ProjMatrix;
out vec4 v_proj;
void main() {
  gl_Position = u_MVP * vec4(a_position, 1.0);
  v_proj = _ProjMatrix * vec4(a_position, 1.0);
}
#fragment
#version 300 es
precision mediump float;
uniform sampler2D _ReflectionTex;
uniform vec4 _Color;
uniform float _Reflectivity;
in vec4 v_proj;
out vec4 fragColor;
void main() {
  vec4 reflection = texture(_ReflectionTex, v_proj.xy / v_proj.w);
  fragColor = vec4(mix(_Color.rgb, reflection.rgb, _Reflectivity), 1.0);
}
