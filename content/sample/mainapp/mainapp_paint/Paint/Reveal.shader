# Canvas of a picture painted into view: where paint layer 1 (_RenderTex) has alpha the source
# picture (_SourceTex) shows, elsewhere the paper (_Color) with a faint hint of the picture.
property _SourceTex texture
property _RenderTex texture
property _Color color 1 1 1 1
property _Hint float 0.15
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
uniform sampler2D _SourceTex;
uniform sampler2D _RenderTex;
uniform vec4 _Color;
uniform float _Hint;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec4 picture = texture(_SourceTex, v_uv);
  float painted = texture(_RenderTex, v_uv).a;
  float shown = picture.a * mix(_Hint, 1.0, painted);
  fragColor = vec4(mix(_Color.rgb, picture.rgb, shown), 1.0);
}
