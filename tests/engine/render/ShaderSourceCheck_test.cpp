/*
 * Feeds shader text to a check that measures what its macros would expand to, and compares the
 * problem it reports, or the lack of one, with a table. The refused texts are mostly short, but
 * grow exponentially once expanded. The accepted ones show that definitions alone, commented-out
 * code and self-reference cost nothing that matters.
 */
#include "engine/render/ShaderSourceCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using engine::ShaderSourceCheck;

// `levels` definitions, each written by `level(i)`, then `use`.
std::string Levels(int levels, const std::function<std::string(int)>& level, const std::string& use) {
  std::string text;
  // Starts at 1 because each definition refers to the level below. Level 0 is either defined by
  // the caller or stays a plain identifier, where expansion ends.
  for (int i = 1; i <= levels; ++i) text += level(i) + "\n";
  return text + use + "\n";
}

TEST(ShaderSourceCheck, RefusesWhatExpandsPastTheBoundsAndPassesOrdinaryPrograms) {
  // Level 3 reads "#define A3 A2 A2", so A28 becomes 2^28 tokens, over 268 million, from 28 short
  // lines.
  auto object = [](int i) { return "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1); };
  auto function = [](int i) {
    return "#define F" + std::to_string(i) + "(x) F" + std::to_string(i - 1) + "(x) F" + std::to_string(i - 1) + "(x)";
  };
  // Here the argument doubles and not the calls: G2(y) becomes G1(y y), then G0(y y y y).
  auto argument = [](int i) { return "#define G" + std::to_string(i) + "(x) G" + std::to_string(i - 1) + "(x x)"; };
  // As many calls as the doubling above but an empty result, so a check that counted only output
  // would miss it.
  auto empty = [](int i) { return "#define E" + std::to_string(i) + "(x) E" + std::to_string(i - 1) + "(x) E" + std::to_string(i - 1) + "(x)"; };
  struct Case {
    const char* name;
    std::string text;
    const char* problem;  // null: within bounds
  } cases[] = {
      {"object-like doubling", Levels(28, object, "void main() { A28 }"), "expand to more than"},
      {"object-like doubling, continued lines", "#define A0 x\n#define A1 A0 \\\n A0\n" + Levels(28, object, "A28"),
       "expand to more than"},
      // Counting stops at whichever bound is met first.
      {"function-like doubling", "#define F0(x) x\n" + Levels(28, function, "F28(y)"), "its macros "},
      {"arguments that double", "#define G0(x) x\n" + Levels(28, argument, "G28(y)"), "its macros "},
      {"nothing out, work still counted", "#define E0(x)\n" + Levels(28, empty, "E28(y)"), "steps to expand"},
      {"used in #if", Levels(28, object, "#if A28\n#endif"), "expand to more than"},
      {"parentheses past the nesting bound", [] {
         // One macro called inside its own argument 1000 times, which tests depth: there is no
         // doubling here.
         std::string t = "#define F(x) x\n";
         for (int i = 0; i < 1000; ++i) t += "F(";
         return t + std::string(1000, ')');
       }(), "nest deeper than"},
      {"text past the size bound", std::string(ShaderSourceCheck::kMaxSourceBytes + 1, ' '), "bytes is longer than"},
      {"defined but never used", Levels(28, object, "void main() {}"), nullptr},
      {"a self-referring macro stops at itself", "#define X X X\nX X", nullptr},
      {"a few levels", Levels(8, object, "A8"), nullptr},
      {"commented out", "// #define A1 A0 A0\n/* A1 */ void main() {}", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto problem = ShaderSourceCheck::Problem(c.text);
    // A null expectation means the text must pass; the dereference in the failure message runs
    // only when there is a problem to print.
    if (!c.problem) {
      EXPECT_FALSE(problem) << *problem;
      continue;
    }
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
  }
}

}  // namespace
