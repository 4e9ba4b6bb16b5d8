// Runs random patterns over random inputs with reflex::Matcher and prints
// what each scan and operation returns, one line per case. Built twice in
// the RE/flex build, against lexgen's run-time and against RE/flex's; the
// test reflex_matcher_differential compares the two outputs line by line.
//
//   matcher_trace SEED CASES
//
// Each case: 1 to 3 rules over the bytes a b A \n \r, and a last rule that
// matches nothing of the input (as a scanner has rules after the ones it
// cares about); an input of up to 12 bytes read from a string, a stream, a
// FILE* or a stream in interactive mode; after each scan one of: nothing,
// input(), unput(), less(), more(). The generator leaves out what
// docs/lexgen.md lists as kept differences: "$" with "\r" in the input;
// anchors that are not at the start or the end of a rule, or repeated;
// lazy quantifiers repeated by a count or by a greedy loop, or in a rule
// with anchors; trailing context after a head of variable length (where
// RE/flex may cut the token elsewhere than between head and context);
// bytes put back before the match; unput(), less() and more() with anchors
// in the pattern; and the scan after more() that matches nothing more than
// the kept text.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "reflex/matcher.h"

namespace {

class Cases {
 public:
  explicit Cases(unsigned seed) : rng_(seed) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string leaf() {
    static const char* const leaves[] = {"a", "b", "A", "\\n", "\\r", ".", ".", "[ab]", "[^a\\n]", "[aA\\r]", "\\w", "(?i:a)"};
    return leaves[pick(sizeof leaves / sizeof *leaves)];
  }

  // A regex of some depth; `counted`: inside a counted repetition (no lazy
  // quantifier there). Notes whether it holds a lazy quantifier.
  std::string expr(int depth, bool counted) {
    int what = depth <= 0 ? 0 : pick(10);
    if (what <= 3) return leaf();
    if (what <= 5) return expr(depth - 1, counted) + expr(depth - 1, counted);
    if (what <= 7) return "(?:" + expr(depth - 1, counted) + "|" + expr(depth - 1, counted) + ")";
    static const char* const quantifiers[] = {"*", "+", "?", "{1,2}", "{2}", "{0,2}"};
    int q = pick(6);
    bool count = q >= 3;
    const bool outer = lazy_;
    lazy_ = false;
    std::string body = expr(depth - 1, counted || count);
    const bool inner = lazy_;
    bool lazy = !counted && !count && lazy_ok_ && pick(3) == 0;
    lazy_ = outer || inner || lazy;
    // No greedy loop right around a lazy quantifier.
    if (inner && !lazy && q < 2) return "(?:" + body + ")";
    return "(?:" + body + ")" + quantifiers[q] + (lazy ? "?" : "");
  }

  // A rule: anchors only at its start or end, or trailing context after a
  // head of one or two bytes; no lazy quantifier in a rule with anchors.
  std::string rule(bool& eol, bool& anchors) {
    const int what = pick(10);
    lazy_ok_ = what > 5;
    std::string r = expr(3, false);
    lazy_ok_ = true;
    switch (what) {
      case 0: r = "^" + r; break;
      case 1: r += "$", eol = true; break;
      case 2: r = "\\b" + r; break;
      case 3: r += "\\b"; break;
      case 4:
      case 5: return leaf() + (pick(2) ? leaf() : "") + "(?=" + leaf() + (pick(2) ? leaf() : "") + ")";
      default: return r;
    }
    anchors = true;
    return r;
  }

  std::string input(bool no_cr) {
    static const char bytes[] = {'a', 'b', 'A', '\n', '\r'};
    std::string s;
    for (int n = pick(13); n > 0; --n) s += bytes[pick(no_cr ? 4 : 5)];
    return s;
  }

 private:
  std::mt19937 rng_;
  bool lazy_ok_ = true;
  bool lazy_ = false;
};

std::string shown(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
  return out;
}

// One case: the pattern over the input from one kind of source.
std::string run(Cases& g, const std::string& regex, const std::string& text, int kind, bool anchors) {
  std::string out;
  std::istringstream stream(text);
  FILE* file = nullptr;
  reflex::Input in;
  if (kind == 0) {
    in = reflex::Input(text);
  } else if (kind == 2) {
    file = std::tmpfile();
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size()) std::abort();
    std::rewind(file);
    in = reflex::Input(file);
  } else {
    in = reflex::Input(stream);
  }
  reflex::Pattern pattern(regex);
  reflex::Matcher m(pattern, in);
  if (kind == 3) m.interactive();
  bool more = false;
  size_t kept = 0;
  for (int step = 0; step < 40; ++step) {
    size_t r = m.scan();
    // After more(): RE/flex scans the kept text again when nothing matches,
    // and returns it when only the empty text matches.
    if (more && (r == 0 || m.size() == kept)) break;
    if (r == 0) {
      if (m.at_end()) break;
      int c = m.input();
      out += " 0:" + shown(std::string(1, static_cast<char>(c)));
      continue;
    }
    more = false;
    out += " " + std::to_string(r) + ":" + shown(m.str()) + "@" + std::to_string(m.lineno()) + "," +
           std::to_string(m.columno());
    switch (g.pick(6)) {
      case 0: {
        int c = m.input();
        out += " input " + (c < 0 ? std::string("EOF") : shown(std::string(1, static_cast<char>(c))));
        if (c >= 0 && !anchors && g.pick(2) == 0) {  // and put back, over the byte read
          m.unput(static_cast<char>("ab\n"[g.pick(3)]));
          out += " unput";
        }
        break;
      }
      case 1:
        if (m.size() > 0 && !anchors) {
          m.unput(static_cast<char>("ab\n"[g.pick(3)]));  // over the match's last byte
          out += " unput";
        }
        break;
      case 2: {
        if (anchors) break;
        size_t n = static_cast<size_t>(g.pick(static_cast<int>(m.size()) + 1));
        m.less(n);
        out += " less " + std::to_string(n);
        break;
      }
      case 3:
        if (anchors) break;
        m.more();
        more = true;
        kept = m.size();
        out += " more";
        break;
      default:
        break;
    }
  }
  if (file) std::fclose(file);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const unsigned long seed = std::strtoul(argv[1], nullptr, 10);
  const long cases = std::strtol(argv[2], nullptr, 10);
  for (long i = 0; i < cases; ++i) {
    // A generator of its own per case, so that a difference in one case
    // does not change the cases after it.
    Cases g(static_cast<unsigned>(seed * 1000003u + static_cast<unsigned long>(i)));
    bool eol = false, anchors = false;
    std::string regex = "(?m)";
    for (int r = g.pick(3) + 1; r > 0; --r) regex += "(" + g.rule(eol, anchors) + ")|";
    regex += "(\\x01)";
    const std::string text = g.input(eol);
    const int kind = g.pick(4);
    std::string out;
    try {
      out = run(g, regex, text, kind, anchors);
    } catch (const std::exception&) {
      out = " rejected";
    }
    std::printf("%ld %s \"%s\" %d:%s\n", i, regex.c_str(), shown(text).c_str(), kind, out.c_str());
  }
  return 0;
}
