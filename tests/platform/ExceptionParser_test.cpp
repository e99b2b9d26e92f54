/*
 * Checks how stack trace text becomes a list of maps with class, method, file and line. Fixed
 * cases show how the first line settles the pattern for the whole trace, huge and malformed inputs
 * pin the number of frames, and random text compares the dedicated matcher with std::regex. The
 * last test covers patterns other than the two built-in ones.
 */
#include "platform/ExceptionParser.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace {
using sprout::ExceptionParser;
using sprout::FrameMap;

// The line number is text as well, so a frame without one is expected to hold "0" rather than lack
// the key.
FrameMap frame(std::string cls, std::string method, std::string file, std::string line) {
  return {{"class", cls}, {"method", method}, {"file", file}, {"line", line}};
}

TEST(ExceptionParser, StackTracesParseByThePatternOfTheirFirstLine) {
  struct Case {
    const char* name;
    std::string trace;
    std::vector<FrameMap> frames;
  };
  // Lines that do not fit the chosen pattern are dropped, and a first line that fits neither gives
  // no frames even if a later one would match. Without a usable file name the class stands in for
  // the file and the line becomes "0".
  const Case cases[] = {
      {"file location",
       "Game.Scripts.Painter.Draw () (at Assets/Scripts/Painter.cs:42)",
       {frame("Game.Scripts.Painter", "Draw", "Painter.cs", "42")}},
      {"arguments and later lines",
       "A.B.Run (int x) (at src/A/B.cs:7)\nC.D.Go () (at C.cs:8)\nnot a frame\n",
       // The second line has no separator before its file, so the file pattern skips it.
       {frame("A.B", "Run", "B.cs", "7")}},
      {"backslash and bar separators",
       "N.T.M () (at C:\\x\\y\\T.cs:12)\nN.T.K () (at a|K.cs:3)",
       {frame("N.T", "M", "T.cs", "12"), frame("N.T", "K", "K.cs", "3")}},
      {"without file info",
       "Lua.Main.Start ()\nLua.Main.Update (dt)\n\nplain text",
       {frame("Lua.Main", "Start", "Lua.Main", "0"), frame("Lua.Main", "Update", "Lua.Main", "0")}},
      {"unknown file name", "N.T.M () (at /<filename unknown>:17)", {frame("N.T", "M", "N.T", "0")}},
      {"first line matches neither", "just a message\nA.B.C () (at x/y.cs:1)", {}},
      {"space before the parenthesis is optional", "A.B() (at /a/b.cs:5)", {frame("A", "B", "b.cs", "5")}},
  };
  ExceptionParser parser;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parser.ParseStackTraceString(c.trace), c.frames);
  }
}

// Outside input: none of these may crash, hang or recurse per character, and each gives what the
// patterns say.
TEST(ExceptionParser, HostileTracesAreParsedInLinearTime) {
  std::string huge;
  for (int i = 0; i < 200000; ++i)
    huge += "Ns.Type.Method (int a, int b) (at /src/dir/File.cs:" + std::to_string(i) + ")\n";
  std::string binary;
  // Since 7919 is odd, every 256 steps produce all 256 byte values, zero and newline among them.
  // The largest product, 65535 * 7919 = 518971665, still fits in an int.
  for (int i = 0; i < 1 << 16; ++i) binary += static_cast<char>(i * 7919 % 256);
  std::string nested = "A.B " + std::string(1 << 20, '(') + std::string(1 << 20, ')') + " /f.cs:1";
  std::string longLine = "A.B (" + std::string(8 << 20, 'x') + ") " + std::string(1 << 20, '/') + ":9";
  // A method needs at least one character other than a dot before the parenthesis, so this text
  // gives no frame.
  std::string dots = std::string(1 << 20, '.') + "(" + ")";
  std::string parens = "a." + std::string(1 << 20, '(');
  struct Case {
    const char* name;
    // A reference avoids copying strings of several megabytes; the strings must outlive the table,
    // so even the empty one is a named variable.
    const std::string& trace;
    std::size_t frames;
  };
  const std::string empty;
  const std::string truncated[] = {"A.B (", "A.B () (at /x/File.cs:", "A.B () (at /x/File.cs", "A.", ".B ()"};
  // The binary row takes its count from the parser, so it checks for no exception and for the same
  // count on a second run.
  const Case cases[] = {
      {"empty", empty, 0},
      {"huge", huge, 200000},
      {"binary", binary, ExceptionParser().ParseStackTraceString(binary).size()},
      {"deeply nested", nested, 1},
      {"one very long line", longLine, 1},
      {"only dots", dots, 0},
      {"unclosed parentheses", parens, 0},
      {"truncated 1", truncated[0], 0},
      {"truncated 2", truncated[1], 1},  // no line number: the pattern without file info
      {"truncated 3", truncated[2], 1},
      {"truncated 4", truncated[3], 0},
      {"truncated 5", truncated[4], 0},
  };
  ExceptionParser parser;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FrameMap> frames;
    ASSERT_NO_THROW(frames = parser.ParseStackTraceString(c.trace));
    EXPECT_EQ(frames.size(), c.frames);
  }
  // auto copies the last map before the temporary vector is destroyed.
  auto last = parser.ParseStackTraceString(huge).back();
  EXPECT_EQ(last, frame("Ns.Type", "Method", "File.cs", "199999"));
  // The part before the separator is greedy but has to leave one character for the file, so the
  // last slash itself becomes the file name.
  EXPECT_EQ(parser.ParseStackTraceString(longLine)[0], frame("A", "B", "/", "9"));
}

// The dedicated matcher must give exactly what a backtracking engine gives for the two patterns,
// groups included. ECMAScript's `.` also stops at '\r', so the alphabet leaves it out.
TEST(ExceptionParser, MatchesAGeneralRegexEngineOnRandomText) {
  const std::string alphabet = "ab .()/|\\:1 2\n<>";
  // std::regex has no named groups, so they go by number here: 1 class, 2 method, 3 file, 4 line.
  const std::pair<const char*, std::regex> patterns[] = {
      {ExceptionParser::FrameRegexWithFileInfo,
       std::regex(R"(([^\s]+)\.([^\s\.]+)\s?\(.*\) .*[/|\\](.+):(\d+))")},
      {ExceptionParser::FrameRegexWithoutFileInfo, std::regex(R"(([^\s]+)\.([^\s\.]+)\s?\(.*\))")},
  };
  // A fixed seed with plain modulo instead of a library distribution gives the same texts on every
  // platform, so a failure can be repeated.
  std::mt19937 random(20261224);
  for (int round = 0; round < 60000; ++round) {
    std::string text;
    std::size_t length = random() % 24;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    // Seed some structure so matches are common.
    if (round % 2) text.insert(random() % (text.size() + 1), "x.y (z) /f:3");
    for (const auto& [pattern, re] : patterns) {
      std::smatch m;
      bool found = std::regex_search(text, m, re);
      auto got = ExceptionParser::ParseFrameString(pattern, text);
      ASSERT_EQ(got.has_value(), found) << '"' << text << "\" with " << pattern;
      if (!found) continue;
      // size() counts the whole match too: 5 with file information, 3 without.
      bool withFile = m.size() > 3;
      std::string file = withFile ? m[3].str() : m[1].str();
      std::string line = withFile ? m[4].str() : "0";
      if (file == "<filename unknown>") {
        file = m[1].str();
        line = "0";
      }
      ASSERT_EQ(*got, frame(m[1].str(), m[2].str(), file, line)) << '"' << text << "\" with " << pattern;
      // Counting stops at two because CountMatches is expected to report no more than that.
      int count = 0;
      for (auto it = std::sregex_iterator(text.begin(), text.end(), re);
           it != std::sregex_iterator() && count < 2; ++it)
        ++count;
      ASSERT_EQ(ExceptionParser::CountMatches(pattern, text), count) << '"' << text << '"';
    }
  }
}

TEST(ExceptionParser, OtherPatternsUseTheGeneralEngine) {
  // The pattern has no file group, so the class fills in for the file while the line that was
  // found is kept.
  auto got =
      ExceptionParser::ParseFrameString(R"((?<class>\w+)#(?<method>\w+)@(?<line>\d+))", "at Foo#bar@12");
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, frame("Foo", "bar", "Foo", "12"));
  // The second group is never closed; an invalid pattern must yield no result instead of an
  // exception.
  EXPECT_FALSE(ExceptionParser::ParseFrameString(R"((?<class>\w+)#(?<method>\w+)", "Foo#bar"));
}

}  // namespace
