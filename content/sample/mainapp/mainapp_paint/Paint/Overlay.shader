# Second canvas of a picture painted over another layer: the source picture (_SourceTex) where
# paint layer 2 (_RenderTex) has alpha, as premultiplied colour, blended by _BlendSrc and
# _BlendDst (1 and 0 copy it, 1 and 10 lay it over what is below).
property _SourceTex texture
property _RenderTex texture
property _BlendSrc float 1
property _BlendDst float 10
blend _BlendSrc _BlendDst
queue 3000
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
precision mediump float;
uniform sampler2D _SourceTex;
uniform sampler2D _RenderTex;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec4 picture = texture(_SourceTex, v_uv);
  float a = picture.a * texture(_RenderTex, v_uv).a;
  fragColor = vec4(picture.rgb * a, a);
}
