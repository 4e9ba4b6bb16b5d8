#include "patterns.hpp"

#ifdef TARNEL_PATTERNS_REFLEX
#include <reflex/matcher.h>
#else
#include <reflex/pattern.h>
#endif

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver.hpp"
#include "lex_syntax.hpp"
#include "names.hpp"
#include "options.hpp"
#include "lexpattern.hpp"
#include "safe_output.hpp"
#include "tables.hpp"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// What is wrong, on one line. lexgen says it on the first line and ends it
// with the position; RE/flex shows the expression with a mark under the
// place, followed by what is wrong. A position counts in the translated
// expression, which the description does not show, so it is left out.
std::string problem_of(const std::exception& e) {
  const std::string m = e.what();
  const std::size_t mark = m.find("\\___");
  std::string line = mark != std::string::npos ? m.substr(mark + 4) : m;
  line = line.substr(0, line.find('\n'));
  const std::string at = " at position ";
  const std::size_t p = line.rfind(at);
  if (p != std::string::npos && p + at.size() < line.size() &&
      line.find_first_not_of("0123456789", p + at.size()) == std::string::npos)
    line.erase(p);
  return line;
}

#ifdef TARNEL_PATTERNS_REFLEX
// The verdict of RE/flex, whose scanner generator converts every pattern of
// a ".lex" from the lex level with its converter (case-insensitive under
// that option), named patterns pasted in as converted before, and then
// compiles them. The converter checks what the
// pattern class leaves alone (a class range such as [z-a], an empty group,
// an unknown escape); the pattern class reports a syntax error only when
// asked to ("r"). The escapes are those of RE/flex's matcher but \0 without
// octal digits, which the scanner generator refuses.
class runtime_library {
 public:
  std::string regex(const std::string& lex_text, const std::string&) {
    const reflex::convert_flag_type flags =
        reflex::convert_flag::lex | (case_flag ? reflex::convert_flag::anycase : 0);
    return reflex::convert(lex_text, "imsx#=^:abcdefhijklnrstuvwxzABDHLNQSUW<>?", flags, nullptr,
                           &named_);
  }
  void name(const std::string& name, const std::string& regex) { named_[name] = regex; }
  static void compile(const std::string& regex) { reflex::Pattern pattern(regex, "r"); }

 private:
  std::map<std::string, std::string> named_;
};
#else
// The verdict of lexgen, whose scanner generator reads the lex level as
// lexpattern translates it.
class runtime_library {
 public:
  std::string regex(const std::string&, const std::string& translated) { return translated; }
  void name(const std::string&, const std::string&) {}
  static void compile(const std::string& regex) { reflex::Pattern pattern(regex); }
};
#endif

}  // namespace

// Whether a regex can match a text that is not empty. It reads the regex as
// the scanners' run-time libraries do (groups and their modifiers, classes,
// escapes, quantifiers, comments, quotations, free spacing) and follows what
// each piece can take: anchors, lookarounds, comments, empty quotations and
// pieces repeated at most zero times take nothing. It never recurses (named
// patterns pasted in may nest deeply), and where it does not know a
// construct it takes it to consume: the run-time library then judges it.
namespace {

// One open group: whether one of its finished alternatives or its current
// alternative can take a character, and its modes.
struct group_state {
  bool some = false;        // a finished alternative can
  bool current = false;     // the current alternative can
  bool spacing = false;     // (?x): blanks and "#" comments are no part of it
  bool quoting = false;     // (?q): "..." is quoted text
  bool lookaround = false;  // (?=...), (?!...), (?<=...), (?<!...): takes nothing
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Where the bracket expression that opens at re[p] ends (after its "]"), as
// lexpattern reads it: a "]" first is a member, escapes and [:name:] are
// skipped, "--[" and "&&[" nest.
std::size_t class_end(const std::string& re, std::size_t p) {
  const std::size_t n = re.size();
  std::size_t depth = 0;
  bool opening = true;
  for (++p; p < n;) {
    if (opening) {
      if (re[p] == '^') ++p;
      if (p < n && re[p] == ']') ++p;
      opening = false;
      continue;
    }
    if (re[p] == ']') {
      ++p;
      if (depth == 0) return p;
      --depth;
    } else if (re[p] == '\\') {
      p += 2;
    } else if (re.compare(p, 2, "[:") == 0) {
      const std::size_t end = re.find(":]", p + 2);
      p = end == std::string::npos ? p + 1 : end + 2;
    } else if (re.compare(p, 3, "--[") == 0 || re.compare(p, 3, "&&[") == 0) {
      p += 3;
      ++depth;
      opening = true;
    } else {
      ++p;
    }
  }
  return n;
}

// A repetition count "{n}", "{n,}", "{n,m}" or "{,m}" at re[p]: its end and
// whether it allows more than zero times. Nothing when it is no count (the
// brace is then a character).
bool read_count(const std::string& re, std::size_t p, std::size_t& end, bool& more_than_zero) {
  std::size_t q = p + 1;
  const std::size_t n = re.size();
  auto number = [&](std::string& digits) {
    while (q < n && is_digit(re[q])) digits += re[q++];
  };
  std::string low, high;
  number(low);
  bool comma = false;
  if (q < n && re[q] == ',') {
    comma = true;
    ++q;
    number(high);
  }
  if (q >= n || re[q] != '}' || (low.empty() && high.empty())) return false;
  end = q + 1;
  auto positive = [](const std::string& d) { return d.find_first_not_of('0') != std::string::npos; };
  more_than_zero = comma ? high.empty() || positive(high) : positive(low);
  return true;
}

}  // namespace

bool matches_only_empty(const std::string& re) {
  const std::size_t n = re.size();
  std::vector<group_state> groups(1);
  // The piece just read, which a quantifier after it may still change.
  bool piece = false, piece_takes = false;
  auto end_piece = [&] {
    if (piece && piece_takes) groups.back().current = true;
    piece = false;
  };
  auto read_piece = [&](bool takes) {
    end_piece();
    piece = true;
    piece_takes = takes;
  };
  std::size_t p = 0;
  while (p < n) {
    group_state& g = groups.back();
    const char c = re[p];
    if (g.spacing && is_space(c)) {
      ++p;
    } else if (g.spacing && c == '#') {
      p = re.find('\n', p);
      if (p == std::string::npos) p = n;
    } else if (c == '*' || c == '+' || c == '?') {
      // A quantifier, or the lazy or possessive mark after one.
      ++p;
    } else if (c == '{') {
      std::size_t end;
      bool more;
      if (read_count(re, p, end, more)) {
        if (!more) piece_takes = false;
        p = end;
      } else {
        read_piece(true);
        ++p;
      }
    } else if (c == '|') {
      end_piece();
      g.some = g.some || g.current;
      g.current = false;
      ++p;
    } else if (c == ')' && groups.size() > 1) {
      end_piece();
      const bool takes = !g.lookaround && (g.some || g.current);
      groups.pop_back();
      read_piece(takes);
      ++p;
    } else if (c == '(' && re.compare(p, 3, "(?#") == 0) {
      p = re.find(')', p);
      p = p == std::string::npos ? n : p + 1;
    } else if (c == '(') {
      end_piece();
      group_state inner;
      inner.spacing = g.spacing;
      inner.quoting = g.quoting;
      std::size_t q = p + 1;
      if (q < n && re[q] == '?') {
        ++q;
        if (re.compare(q, 1, "=") == 0 || re.compare(q, 1, "!") == 0 ||
            re.compare(q, 2, "<=") == 0 || re.compare(q, 2, "<!") == 0) {
          inner.lookaround = true;
        } else {
          // Modifiers: "(?x-i:" opens a group, "(?x)" sets them for the
          // rest of the group it stands in.
          bool on = true;
          group_state modes = inner;
          std::size_t m = q;
          for (; m < n && (std::isalpha(static_cast<unsigned char>(re[m])) || re[m] == '-'); ++m) {
            if (re[m] == '-') on = false;
            if (re[m] == 'x') modes.spacing = on;
            if (re[m] == 'q') modes.quoting = on;
          }
          if (m < n && re[m] == ')') {
            g.spacing = modes.spacing;
            g.quoting = modes.quoting;
            p = m + 1;
            continue;
          }
          if (m < n && re[m] == ':') {
            inner = modes;
            q = m + 1;
          } else {
            // A named group, an atomic group, RE/flex's (?^...): whatever
            // it is, it is taken to consume.
            inner.current = true;
          }
        }
      }
      groups.push_back(inner);
      p = q;
    } else if (c == '[') {
      read_piece(true);
      p = class_end(re, p);
    } else if (c == '^' || c == '$') {
      read_piece(false);
      ++p;
    } else if (c == '"' && g.quoting) {
      std::size_t q = p + 1;
      while (q < n && re[q] != '"') q += re[q] == '\\' ? 2 : 1;
      read_piece(std::min(q, n) > p + 1);
      p = std::min(q + 1, n);
    } else if (c == '\\' && p + 1 < n) {
      const char d = re[p + 1];
      if (d == 'Q') {
        std::size_t end = re.find("\\E", p + 2);
        if (end == std::string::npos) end = n;
        read_piece(end > p + 2);
        p = std::min(end + 2, n);
        continue;
      }
      static const std::string anchors = "bB<>yAzZ`'ijk";
      read_piece(anchors.find(d) == std::string::npos);
      p += 2;
      if ((d == 'x' || d == 'u' || d == 'p' || d == 'P') && p < n && re[p] == '{') {
        const std::size_t end = re.find('}', p);
        p = end == std::string::npos ? n : end + 1;
      }
    } else {
      read_piece(true);
      ++p;
    }
  }
  end_piece();
  // Groups left open (the library refuses those) count as they stand.
  bool takes = false;
  for (const group_state& g : groups) takes = takes || (!g.lookaround && (g.some || g.current));
  return !takes;
}

namespace {

class pattern_checker {
 public:
  // The named pattern `name`, whose pattern starts at text[pos].
  void define(const std::string& name, const std::string& text, std::size_t pos, YYLTYPE* loc) {
    // The scanner generator takes a name once.
    if (named_.count(name)) yyerror(loc, "Redefined named pattern " + name);
    std::string lex_text;
    lexpattern::FragmentPtr f = translate(text, pos, false, lex_text, loc);
    const std::string re = expand(*f, loc);
    if (matches_only_empty(re)) yyerror(loc, "Empty pattern");
    library_.name(name, compile(lex_text, re, false, loc));
    named_[name] = f;
  }

  // A rule's pattern as the ".lex" writes it, compiled as one alternative
  // among the rules of its start state.
  void rule(const std::string& written, YYLTYPE* loc) {
    std::string lex_text;
    lexpattern::FragmentPtr f = translate(written, 0, true, lex_text, loc);
    const std::string re = expand(*f, loc);
    if (matches_only_empty(re)) yyerror(loc, "Empty pattern");
    compile(lex_text, re, true, loc);
  }

 private:
  // The pattern from text[pos] to the end of the text, which must be all of
  // it: what a blank leaves over would be read as the rule's action. The
  // pattern's own text goes to lex_text.
  lexpattern::FragmentPtr translate(const std::string& text, std::size_t pos, bool rule,
                                std::string& lex_text, YYLTYPE* loc) {
    lexpattern::FragmentPtr f;
    const std::size_t start = pos;
    try {
      f = lexpattern::translate_pattern(text, pos, named_, rule, loc->last.line);
    } catch (const lexpattern::LexError& e) {
      yyerror(loc, std::string("Bad pattern: ") + e.what());
    }
    lex_text = text.substr(start, pos - start);
    if (text.find_first_not_of(" \t", pos) != std::string::npos)
      yyerror(loc, "Bad pattern: a blank ends it after " + lex_text);
    return f;
  }

  std::string expand(const lexpattern::Fragment& f, YYLTYPE* loc) {
    try {
      return lexpattern::expand_pattern(f, loc->last.line);
    } catch (const lexpattern::LexError& e) {
      yyerror(loc, std::string("Bad pattern: ") + e.what());
    }
    return std::string();
  }

  // The pattern (its lex-level text and its translation `re`) compiled by
  // the run-time library with the flags that the scanner generator puts in
  // front of the rules of a start state, alone or as one of its
  // alternatives; the library's form of the pattern is returned.
  std::string compile(const std::string& lex_text, const std::string& re, bool alternative,
                      YYLTYPE* loc) {
    try {
      const std::string regex = library_.regex(lex_text, re);
      library_.compile(prefix() + "(" + regex + (alternative ? ")|x" : ")"));
      return regex;
    } catch (const std::bad_alloc&) {
      throw;  // no fault of the pattern
    } catch (const std::exception& e) {
      yyerror(loc, "Bad pattern: " + problem_of(e));
    }
    return std::string();
  }

  static std::string prefix() { return case_flag ? "(?mi)" : "(?m)"; }

  lexpattern::NamedPatterns named_;
  runtime_library library_;
};

// Whether `line` starts with the directive `word`, as a word of its own.
bool is_directive(const std::string& line, const char* word) {
  const std::size_t n = std::char_traits<char>::length(word);
  return line.compare(0, n, word) == 0 && (line.size() == n || is_blank(line[n]));
}

// The named patterns of the "%code lex" blocks, read as the scanner
// generator reads its definitions: a line that starts with a name defines
// one; code blocks, indented lines, comments and directives define none. A
// bad one is reported at its line (at the block's first line and column for
// the text that stands on the line of "%{"). So is a start state that a
// "%x" or "%s" line declares a second time: the ".lex" declares those of
// the rules after these blocks, and INITIAL is there from the start.
void define_lex_code_patterns(pattern_checker& checker, const std::vector<std::string>& texts) {
  std::set<std::string> states = lex_states;
  states.insert("INITIAL");
  lex_code_reader reader;
  for (std::size_t b = 0; b < texts.size(); ++b) {
    if (!lexcode_blocks[b]) continue;
    const ast::Code_domain* first = *lexcode_blocks[b];
    std::istringstream lines(texts[b]);
    int k = 0;
    for (std::string line; std::getline(lines, line); ++k) {
      const int l = first->yyloc.first.line + k;
      const int c = k == 0 ? first->yyloc.first.column : 1;
      YYLTYPE loc(l, c, l, c);
      const lex_code_reader::kind kind = reader.next(line);
      if (kind == lex_code_reader::directive && (is_directive(line, "%x") || is_directive(line, "%s"))) {
        std::istringstream names(line.substr(2));
        for (std::string name; names >> name;) {
          if (is_reserved_lex_code_state_name(name))
            yyerror(&loc, "Start state " + name + " is a reserved name");
          if (!states.insert(name).second) yyerror(&loc, "Redefined start state " + name);
        }
      } else if (kind == lex_code_reader::definition && lexpattern::is_name_start(line[0])) {
        std::size_t p = 0;
        while (p < line.size() && lexpattern::is_name_char(line[p])) ++p;
        if (p == line.size() || !is_blank(line[p])) continue;
        const std::string name = line.substr(0, p);
        while (p < line.size() && is_blank(line[p])) ++p;
        if (p == line.size()) continue;
        checker.define(name, line, p, &loc);
      }
    }
  }
}

}  // namespace

void check_patterns(ast::List<ast::Decl_domain*> decls, ast::List<ast::Lrule_domain*> lex,
                    const std::vector<std::string>& lex_code_texts) {
  pattern_checker checker;
  define_lex_code_patterns(checker, lex_code_texts);
  for (ast::Decl_domain* d : decls) {
    auto def = dynamic_cast<ast::declre_node*>(d);
    if (!def) continue;
    safe_output::text_stream written;
    print_re(written, def->f2_);
    checker.define(def->f1_, written.str(), 0, &def->yyloc);
  }
  for (ast::Lrule_domain* l : lex) {
    auto rule = dynamic_cast<ast::lexrule_node*>(l);
    if (!rule || rule->f2_ == "<<EOF>>") continue;
    safe_output::text_stream written;
    print_re(written, rule->f2_);
    checker.rule(written.str(), &rule->yyloc);
  }
}
