/*
 * Defines a plain four-float colour with its named constants, interpolation and componentwise
 * arithmetic. Nothing in the operators clamps or treats alpha apart, so results may leave 0..1 in
 * any channel, alpha included. Lerp limits only its factor and then relies on LerpUnclamped.
 */
#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/MathCommon.h"
#include "engine/math/Vector4.h"

namespace engine {

// A declaration is enough for the return type of ToColor32; its body is in Color.cpp, which
// includes the full type.
struct Color32;

// Linear RGBA with components nominally in 0..1 (not clamped, so HDR values survive arithmetic).
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  // A default colour is opaque black, not transparent.
  float a = 1.0f;

  // Color is still incomplete inside its own body, so the constants are only declared here and get
  // their constexpr values after the struct.
  static const Color white;
  static const Color black;
  static const Color clear;
  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color yellow;
  static const Color cyan;
  static const Color magenta;
  static const Color gray;
  static const Color grey;

  // Any index other than 0, 1 or 2 reaches alpha; there is no range check.
  float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
  float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

  // The weights add up to 1, so a grey keeps its value; pure green gives 0.587. Alpha plays no
  // part.
  float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  float maxColorComponent() const { return std::max(r, std::max(g, b)); }
  constexpr Vector4 ToVector4() const { return {r, g, b, a}; }
  static constexpr Color FromVector4(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
  Color32 ToColor32() const;
  std::string ToString() const;

  // A factor outside 0..1 extrapolates: from black to gray, 2 gives white.
  static constexpr Color LerpUnclamped(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Clamp01(t)); }
  // Hue, saturation and value all in 0..1.
  static Color HSVToRGB(float h, float s, float v);
  static void RGBToHSV(Color c, float& h, float& s, float& v);
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
// Not the same as full red plus full green, as its green is below 1 and its blue above 0.
inline constexpr Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};

// Alpha is added like the rest: red + green has alpha 2.
constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
// Scales alpha too, so white * 0.5f is half transparent.
constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
constexpr Color operator*(float s, Color x) { return x * s; }
constexpr Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
constexpr Color& operator+=(Color& x, Color y) { return x = x + y; }
constexpr Color& operator*=(Color& x, Color y) { return x = x * y; }
constexpr Color& operator*=(Color& x, float s) { return x = x * s; }
inline bool operator==(Color x, Color y) { return x.ToVector4() == y.ToVector4(); }

std::ostream& operator<<(std::ostream& out, const Color& c);

}  // namespace engine
