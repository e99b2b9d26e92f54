# A painted mesh (the 3D painter's canvas): its glaze (_Color) where the paint layer (_RenderTex)
# is empty and its picture (_MainTex) where the layer has alpha, lit by one light from the front.
property _MainTex texture
property _RenderTex texture
property _Color color 1 1 1 1
property _Hint float 0.12
queue 2000
cull back
#vertex
#version 300 es
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
uniform mat4 u_MVP;
uniform mat4 u_ObjectToWorld;
out vec2 v_uv;
out vec3 v_normal;
void main() {
  gl_Position = u_MVP * vec4(a_position, 1.0);
  v_uv = a_uv;
  v_normal = mat3(u_ObjectToWorld) * a_normal;
}
#fragment
#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform sampler2D _RenderTex;
uniform vec4 _Color;
uniform float _Hint;
in vec2 v_uv;
in vec3 v_normal;
out vec4 fragColor;
void main() {
  vec4 picture = texture(_MainTex, v_uv);
  float painted = texture(_RenderTex, v_uv).a;
  float shown = picture.a * mix(_Hint, 1.0, painted);
  float light = 0.45 + 0.55 * max(dot(normalize(v_normal), normalize(vec3(-0.4, 0.5, -1.0))), 0.0);
  fragColor = vec4(mix(_Color.rgb, picture.rgb, shown) * light, 1.0);
}
