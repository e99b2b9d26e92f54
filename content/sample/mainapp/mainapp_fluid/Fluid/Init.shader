# The starting field: _ColorA left of _Split (a texture coordinate on x), _ColorB right of it.
# Dye starts as two colours side by side; velocity starts still (both colours zero).
property _ColorA color 0 0 0 0
property _ColorB color 0 0 0 0
property _Split float 0.5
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
uniform vec4 _ColorA;
uniform vec4 _ColorB;
uniform float _Split;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  fragColor = v_uv.x < _Split ? _ColorA : _ColorB;
}
