#include "platform/ExceptionParser.h"

#include <regex>

namespace sprout {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The classes of the patterns, as a .NET engine reads them on ASCII text.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Inside the pattern's brackets the bar is a plain character, so '|' separates just as the slashes
// do.
bool isSeparator(char c) { return c == '/' || c == '|' || c == '\\'; }

// A half-open range of offsets into the searched text; a begin of npos means the group is absent.
struct Span {
  std::size_t begin = npos;
  std::size_t end = npos;
  bool present() const { return begin != npos; }
};

// `end` is the offset just past the match, from which CountMatches resumes.
struct Match {
  std::size_t end = 0;
  Span cls, method, file, line;
};

// What the tail of a pattern after "\(" needs, per line segment (a stretch without '\n', which
// `.` does not cross): the open parenthesis at p matches when p < limit.
struct Segment {
  std::size_t begin = 0, end = 0;
  std::size_t limit = 0;  // 0: no opening parenthesis in this segment leads to a match
  std::size_t matchEnd = 0;
  Span file, line;
};

class FrameMatcher {
 public:
  // Even an empty text yields one segment, and text after a final newline yields an empty one.
  // segmentOf needs this: it computes size() - 1 and expects ascending begins.
  FrameMatcher(std::string_view text, bool withFile) : text_(text), withFile_(withFile) {
    std::size_t start = 0;
    for (;;) {
      std::size_t end = text_.find('\n', start);
      if (end == npos) end = text_.size();
      segments_.push_back(analyse(start, end));
      if (end == text_.size()) break;
      start = end + 1;
    }
  }

  // Class, dot and method hold no spaces, so they must lie within one run; a run that fails is
  // skipped whole, which keeps the search from rescanning it.
  std::optional<Match> Find(std::size_t from) const {
    std::size_t i = from;
    const std::size_t n = text_.size();
    while (i < n) {
      while (i < n && isSpace(text_[i])) ++i;
      if (i >= n) break;
      std::size_t runBegin = i;
      std::size_t runEnd = i;
      while (runEnd < n && !isSpace(text_[runEnd])) ++runEnd;
      if (auto m = matchRun(runBegin, runEnd)) return m;
      i = runEnd;
    }
    return std::nullopt;
  }

 private:
  Segment analyse(std::size_t begin, std::size_t end) const {
    Segment s;
    s.begin = begin;
    s.end = end;
    if (!withFile_) {
      std::size_t close = lastIn(')', begin, end);
      if (close != npos) {
        s.limit = close;
        s.matchEnd = close + 1;
      }
      return s;
    }
    // The latest ':' followed by a digit, the latest separator at least two before it, then the
    // latest ") " that ends at or before the separator.
    std::size_t colon = npos;
    for (std::size_t k = end; k-- > begin + 1;)
      if (text_[k - 1] == ':' && isDigit(text_[k])) {
        colon = k - 1;
        break;
      }
    if (colon == npos || colon < begin + 2) return s;
    std::size_t separator = npos;
    for (std::size_t k = colon - 1; k-- > begin;)
      if (isSeparator(text_[k])) {
        separator = k;
        break;
      }
    if (separator == npos || separator < begin + 2) return s;
    std::size_t close = npos;
    for (std::size_t k = separator - 1; k-- > begin;)
      if (text_[k] == ')' && text_[k + 1] == ' ') {
        close = k;
        break;
      }
    if (close == npos) return s;
    std::size_t digits = colon + 1;
    while (digits < end && isDigit(text_[digits])) ++digits;
    s.limit = close;
    s.matchEnd = digits;
    s.file = {separator + 1, colon};
    s.line = {colon + 1, digits};
    return s;
  }

  std::size_t lastIn(char c, std::size_t begin, std::size_t end) const {
    for (std::size_t k = end; k-- > begin;)
      if (text_[k] == c) return k;
    return npos;
  }

  // Binary search for the last segment that begins at or before `at`; a newline therefore belongs
  // to the segment it ends. The midpoint rounds up, since with two candidates left a rounded-down
  // one would set lo to itself and loop forever.
  const Segment& segmentOf(std::size_t at) const {
    std::size_t lo = 0, hi = segments_.size() - 1;
    while (lo < hi) {
      std::size_t mid = (lo + hi + 1) / 2;
      if (segments_[mid].begin <= at)
        lo = mid;
      else
        hi = mid - 1;
    }
    return segments_[lo];
  }

  // A limit of 0 refuses every position, so a segment without a usable tail needs no separate
  // test.
  bool opens(std::size_t p) const {
    const Segment& s = segmentOf(p);
    return s.limit > p;
  }

  // The tail comes from the segment of the opening parenthesis, not of the class: the optional
  // space before it may be a newline, which puts the two in different segments.
  Match result(std::size_t classBegin, std::size_t dot, std::size_t methodEnd, std::size_t open) const {
    const Segment& s = segmentOf(open);
    Match m;
    m.end = s.matchEnd;
    m.cls = {classBegin, dot};
    m.method = {dot + 1, methodEnd};
    if (withFile_) {
      m.file = s.file;
      m.line = s.line;
    }
    return m;
  }

  // A match can start only at the start of a run of non-space characters: a later start in the
  // run sees fewer class/method splits and nothing else. The class takes the latest dot that
  // works, the method the longest stretch before an opening parenthesis that works.
  std::optional<Match> matchRun(std::size_t runBegin, std::size_t runEnd) const {
    const std::size_t n = text_.size();
    for (std::size_t dot = runEnd; dot-- > runBegin + 1;) {
      // A dot that ends the run or stands before another dot leaves no room for a method name.
      if (text_[dot] != '.' || dot + 1 >= runEnd || text_[dot + 1] == '.') continue;
      std::size_t methodEnd = dot + 1;
      while (methodEnd < runEnd && text_[methodEnd] != '.') ++methodEnd;
      // The longest method comes first: the whole rest of the run, then a single space character
      // and the parenthesis. Two spaces do not match.
      if (methodEnd == runEnd && methodEnd + 1 < n && isSpace(text_[methodEnd]) &&
          text_[methodEnd + 1] == '(' && opens(methodEnd + 1))
        return result(runBegin, dot, methodEnd, methodEnd + 1);
      const std::size_t limit = segmentOf(dot).limit;
      // Otherwise the parenthesis is inside the run, and the latest one wins because the method is
      // greedy: "A.B(C(x))" gives the method "B(C", while "A.B(x)" gives "B". The lower bound
      // keeps at least one character in the method.
      for (std::size_t m = std::min(methodEnd, limit); m-- > dot + 2;)
        if (text_[m] == '(') return result(runBegin, dot, m, m);
    }
    return std::nullopt;
  }

  std::string_view text_;
  bool withFile_;
  std::vector<Segment> segments_;
};

std::string slice(std::string_view text, Span span) {
  return std::string(text.substr(span.begin, span.end - span.begin));
}

// Without a file the class stands in for it, and without a line "0" does. An unknown file name is
// treated the same way, and whatever line came with it is discarded.
FrameMap frameOf(const std::string& cls, const std::string& method, const std::string* file,
                 const std::string* line) {
  std::string fileValue = file ? *file : cls;
  std::string lineValue = line ? *line : "0";
  if (fileValue == ExceptionParser::MonoFilenameUnknownString) {
    fileValue = cls;
    lineValue = "0";
  }
  return {{"class", cls}, {"method", method}, {"file", fileValue}, {"line", lineValue}};
}

// Any other pattern: the general engine, its named groups turned into numbered ones.
std::optional<FrameMap> parseWithRegex(const std::string& pattern, const std::string& frameString) {
  std::string plain;
  // names[g] belongs to capture g + 1, as capture 0 is the whole match. Unnamed groups add an
  // empty entry to keep the two in step: "(a)(?<class>b)" becomes "(a)(b)" with the names "" and
  // "class".
  std::vector<std::string> names;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.compare(i, 3, "(?<") == 0) {
      std::size_t close = pattern.find('>', i);
      if (close != std::string::npos) {
        names.push_back(pattern.substr(i + 3, close - i - 3));
        plain += '(';
        i = close;
        continue;
      }
    }
    // An escaped pair is copied whole, so the parenthesis of "\(" adds no name.
    if (pattern[i] == '\\' && i + 1 < pattern.size()) {
      plain += pattern.substr(i, 2);
      ++i;
      continue;
    }
    if (pattern[i] == '(' && (i + 1 >= pattern.size() || pattern[i + 1] != '?')) names.push_back("");
    plain += pattern[i];
  }
  std::regex re;
  try {
    re = std::regex(plain, std::regex::ECMAScript);
  } catch (const std::regex_error&) {
    // A pattern that std::regex rejects looks to the caller like one that did not match.
    return std::nullopt;
  }
  std::smatch m;
  if (!std::regex_search(frameString, m, re)) return std::nullopt;
  auto group = [&](const char* name) -> std::optional<std::string> {
    // Groups that took no part in the match are passed over, so an optional file or line falls
    // back to frameOf's defaults.
    for (std::size_t g = 0; g < names.size(); ++g)
      if (names[g] == name && m[g + 1].matched) return m[g + 1].str();
    return std::nullopt;
  };
  auto cls = group("class");
  auto method = group("method");
  if (!cls || !method) return std::nullopt;
  auto file = group("file");
  auto line = group("line");
  return frameOf(*cls, *method, file ? &*file : nullptr, line ? &*line : nullptr);
}

// True means the pattern with a file location, false the one without, and nullopt sends the caller
// to the general engine. The text is compared, so an equal string from a script also gets the
// dedicated matcher.
std::optional<bool> knownPattern(const std::string& regex) {
  if (regex == ExceptionParser::FrameRegexWithFileInfo) return true;
  if (regex == ExceptionParser::FrameRegexWithoutFileInfo) return false;
  return std::nullopt;
}

}  // namespace

std::optional<FrameMap> ExceptionParser::ParseFrameString(const std::string& regex,
                                                          const std::string& frameString) {
  std::optional<bool> withFile = knownPattern(regex);
  if (!withFile) return parseWithRegex(regex, frameString);
  FrameMatcher matcher(frameString, *withFile);
  std::optional<Match> m = matcher.Find(0);
  if (!m) return std::nullopt;
  std::string cls = slice(frameString, m->cls);
  std::string method = slice(frameString, m->method);
  if (!m->file.present()) return frameOf(cls, method, nullptr, nullptr);
  std::string file = slice(frameString, m->file);
  std::string line = slice(frameString, m->line);
  return frameOf(cls, method, &file, &line);
}

// Any other pattern counts as 1 at most, whatever the limit. For the built-in two, the default
// limit of 2 is enough to tell a single match from several without scanning on.
int ExceptionParser::CountMatches(const std::string& regex, std::string_view text, int limit) {
  std::optional<bool> withFile = knownPattern(regex);
  if (!withFile) {
    std::string s(text);
    return parseWithRegex(regex, s) ? 1 : 0;
  }
  FrameMatcher matcher(text, *withFile);
  int count = 0;
  std::size_t from = 0;
  while (count < limit) {
    std::optional<Match> m = matcher.Find(from);
    if (!m) break;
    ++count;
    from = m->end;
  }
  return count;
}

std::vector<FrameMap> ExceptionParser::ParseStackTraceString(const std::string& stackTraceString) const {
  std::vector<std::string_view> lines;
  std::string_view text = stackTraceString;
  // An empty trace still gives one empty line, so lines.front() below always exists.
  for (std::size_t start = 0;;) {
    std::size_t end = text.find(StringDelimiters, start);
    if (end == npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::string regex;
  // The longer pattern must be tried first, since a line with a file location matches the shorter
  // one too and would lose its file and line. Exactly one match is required, so a first line that
  // is only a message yields no frames even when frames follow it.
  if (CountMatches(FrameRegexWithFileInfo, lines.front()) == 1)
    regex = FrameRegexWithFileInfo;
  else if (CountMatches(FrameRegexWithoutFileInfo, lines.front()) == 1)
    regex = FrameRegexWithoutFileInfo;
  else
    return {};
  std::vector<FrameMap> frames;
  // Lines that do not match are left out, so the result can be shorter than the trace.
  for (std::string_view line : lines)
    if (auto frame = ParseFrameString(regex, std::string(line))) frames.push_back(std::move(*frame));
  return frames;
}

// A missing key and an empty value look the same to the caller.
std::string ExceptionParser::Get(const FrameMap& frame, std::string_view key) {
  for (const auto& [k, v] : frame)
    if (k == key) return v;
  return {};
}

}  // namespace sprout
