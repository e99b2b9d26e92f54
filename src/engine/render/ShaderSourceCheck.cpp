/*
 * Estimates how large a shader's text grows once its macros are expanded, and gives a reason to
 * refuse it when the text, the expansion or the counting itself passes a limit. Problem walks the
 * logical lines in order, so a macro counts with the definition in force at that line: directives
 * change the Counter's table, other lines are measured against it. The Counter lives for one call;
 * its steps and peak only grow and tooDeep stays set, so once a limit is passed measuring stops
 * early and Problem reports it after that line.
 */
#include "engine/render/ShaderSourceCheck.h"

#include <fmt/format.h>

#include <cctype>
#include <map>
#include <set>
#include <vector>

namespace engine {
namespace {

using Tokens = std::vector<std::string>;

constexpr std::size_t kMaxNesting = 200;

struct Macro {
  bool function = false;
  std::vector<std::string> params;
  Tokens body;
  double size = -1;  // object-like: measured once per generation
  // Compared with Counter::generation, which starts at 0, so -1 makes a new macro be measured at
  // its first use.
  int generation = -1;
};

// The casts matter: the cctype functions are undefined for negative values, which a plain char can
// hold for bytes outside ASCII.
bool IdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Logical lines: continuations joined, comments gone.
std::vector<std::string> LogicalLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
      // Steps over the line break as well as the backslash, one character for \n and two for \r\n,
      // so the next line continues this one.
      i += (text[i + 1] == '\r' && i + 2 < text.size() && text[i + 2] == '\n') ? 2 : 1;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      // An unterminated comment swallows the rest of the text.
      std::size_t end = text.find("*/", i + 2);
      // A comment with line breaks still ends the line it started on.
      if (text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i).find('\n') !=
          std::string_view::npos)
        lines.emplace_back();
      else
        lines.back() += ' ';
      // Stops on the closing slash, which the loop's own ++i then passes.
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Runs of letters, digits, underscores and dots that start with a letter, digit or underscore make
// one token; any other visible character is a token alone. So "x+=1.5" gives x, +, = and 1.5, four
// tokens.
Tokens Tokenize(std::string_view line) {
  Tokens out;
  for (std::size_t i = 0; i < line.size();) {
    char c = line[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (IdentifierStart(c) || std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t start = i;
      while (i < line.size() && (IdentifierPart(line[i]) || line[i] == '.')) ++i;
      out.emplace_back(line.substr(start, i - start));
    } else {
      out.emplace_back(1, c);
      ++i;
    }
  }
  return out;
}

class Counter {
 public:
  // The expanded size of tokens[from, to), in tokens; stops counting once past a limit.
  double Measure(const Tokens& tokens, std::size_t from, std::size_t to,
                 const std::map<std::string, double>* arguments = nullptr) {
    // Measuring recurses once per nested macro or argument list: bounded before the stack is.
    if (depth >= kMaxNesting) tooDeep = true;
    // Returns before ++depth, so the decrement at the end stays balanced. Once a limit is passed
    // the sizes are partial and serve only to show that it was.
    if (over()) return 0;
    ++depth;
    double total = 0;
    for (std::size_t i = from; i < to && !over(); ++i) {
      ++steps;
      const std::string& t = tokens[i];
      // Parameters are looked up before macros, so a parameter hides a macro of the same name. Its
      // argument was already measured by Invocation and is not measured again.
      if (arguments) {
        if (auto a = arguments->find(t); a != arguments->end()) {
          total += a->second;
          continue;
        }
      }
      auto m = macros.find(t);
      // A macro met again inside its own expansion stays as plain text, as in the C preprocessor.
      // Without this, "#define A A" would recurse until the nesting limit.
      if (m == macros.end() || active.count(t)) {
        total += 1;
        continue;
      }
      if (!m->second.function) {
        total += ObjectSize(t, m->second);
        continue;
      }
      if (i + 1 >= to || tokens[i + 1] != "(") {
        total += 1;  // a function-like name without arguments is not expanded
        continue;
      }
      total += Invocation(t, m->second, tokens, i, to, arguments);
    }
    --depth;
    return total;
  }

  bool over() const {
    return steps > ShaderSourceCheck::kMaxSteps || peak > ShaderSourceCheck::kMaxExpandedTokens || tooDeep;
  }
  void note(double size) { peak = std::max(peak, size); }

  std::map<std::string, Macro> macros;
  std::set<std::string> active;
  std::size_t steps = 0;
  double peak = 0;
  bool tooDeep = false;
  std::size_t depth = 0;
  // Every definition changes what the macros measured before it expand to.
  int generation = 0;

 private:
  double ObjectSize(const std::string& name, Macro& m) {
    // The stored size keeps the count cheap where the expansion is not. With A0 as "x x" and each
    // level naming the last one twice, A1 is 4 and A18 is 524288, yet each level costs two steps;
    // A19 passes kMaxExpandedTokens.
    if (m.generation == generation) return m.size;
    active.insert(name);
    double size = Measure(m.body, 0, m.body.size());
    active.erase(name);
    note(size);
    m.size = size;
    m.generation = generation;
    return size;
  }

  // Reads the arguments from '(' at i + 1 to the matching ')', leaving i on it.
  double Invocation(const std::string& name, const Macro& m, const Tokens& tokens, std::size_t& i, std::size_t to,
                    const std::map<std::string, double>* outer) {
    std::vector<double> sizes;
    std::size_t start = i + 2, parens = 0, j = i + 2;
    for (; j < to; ++j) {
      if (tokens[j] == "(") ++parens;
      // parens counts the inner parentheses still open, so only a ')' met at zero ends the list.
      // "F(a, (b, c))" has two arguments of 1 and 5 tokens, as the inner comma does not split.
      if (tokens[j] == ")" && parens-- == 0) break;
      if (tokens[j] == "," && parens == 0) {
        sizes.push_back(Measure(tokens, start, j, outer));
        start = j + 1;
      }
    }
    // The last argument has no comma after it. If the list never closes, it runs to the end of the
    // range and the caller's loop ends there.
    sizes.push_back(Measure(tokens, start, std::min(j, to), outer));
    i = std::min(j, to);
    std::map<std::string, double> arguments;
    // Missing arguments count as empty and surplus ones are dropped. With SQ(x) defined as "x*x",
    // SQ(a+b) measures 3 + 1 + 3 = 7.
    for (std::size_t p = 0; p < m.params.size(); ++p) arguments[m.params[p]] = p < sizes.size() ? sizes[p] : 0;
    // Set only after the arguments are measured, so F(F(x)) expands both calls. The result is not
    // stored, since it depends on the arguments.
    active.insert(name);
    double size = Measure(m.body, 0, m.body.size(), &arguments);
    active.erase(name);
    note(size);
    return size;
  }
};

// "#define NAME body" or "#define NAME(a, b) body"; the parameter list must touch the name.
void Define(Counter& counter, std::string_view rest) {
  std::size_t i = rest.find_first_not_of(" \t");
  if (i == std::string_view::npos || !IdentifierStart(rest[i])) return;
  std::size_t end = i;
  while (end < rest.size() && IdentifierPart(rest[end])) ++end;
  std::string name(rest.substr(i, end - i));
  Macro m;
  // "#define F(a) a" takes a parameter, while "#define F (a)" is object-like with the three-token
  // body "( a )".
  if (end < rest.size() && rest[end] == '(') {
    m.function = true;
    std::size_t close = rest.find(')', end);
    if (close == std::string_view::npos) close = rest.size();
    for (const std::string& t : Tokenize(rest.substr(end + 1, close - end - 1)))
      if (t != ",") m.params.push_back(t);
    end = std::min(close + 1, rest.size());
  }
  m.body = Tokenize(rest.substr(end));
  // Makes every stored size stale, because any macro may reach this name through its body.
  ++counter.generation;
  counter.macros[name] = std::move(m);
}

}  // namespace

// Conditions are not evaluated: the text of every branch is counted, and each #define or #undef
// takes effect whichever branch holds it.
std::optional<std::string> ShaderSourceCheck::Problem(std::string_view source) {
  if (source.size() > kMaxSourceBytes)
    return fmt::format("its text of {} bytes is longer than {} bytes", source.size(), kMaxSourceBytes);
  Counter counter;
  double total = 0;
  for (const std::string& line : LogicalLines(source)) {
    std::size_t hash = line.find_first_not_of(" \t\r");
    if (hash != std::string::npos && line[hash] == '#') {
      Tokens directive = Tokenize(std::string_view(line).substr(hash + 1));
      std::string_view rest = std::string_view(line).substr(hash + 1);
      // find_first_not_of gives npos for a bare '#'; the min turns that into removing everything.
      rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t")));
      if (!directive.empty() && directive[0] == "define") {
        // Drops the six letters of "define". Define works on the raw text, since tokens no longer
        // show whether '(' touches the name.
        Define(counter, rest.substr(6));
      } else if (directive.size() > 1 && directive[0] == "undef") {
        counter.macros.erase(directive[1]);
        ++counter.generation;
      } else if (!directive.empty() && (directive[0] == "if" || directive[0] == "elif")) {
        // Macros in a condition are expanded too, so it is measured from the token after the
        // directive's name.
        total += counter.Measure(directive, 1, directive.size());
      }
    } else {
      Tokens tokens = Tokenize(line);
      total += counter.Measure(tokens, 0, tokens.size());
    }
    // Holds the running total of the whole program to the same limit as any single macro.
    counter.note(total);
    if (counter.tooDeep) return fmt::format("its macros nest deeper than {} levels", kMaxNesting);
    if (counter.steps > kMaxSteps)
      return fmt::format("its macros take more than {} steps to expand", kMaxSteps);
    if (counter.peak > kMaxExpandedTokens)
      return fmt::format("its macros expand to more than {} tokens", static_cast<long>(kMaxExpandedTokens));
  }
  return std::nullopt;
}

}  // namespace engine
