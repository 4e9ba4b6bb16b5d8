// Random patterns and inputs over a small alphabet, matched by the DFA
// engine and by a reference matcher that enumerates every way each rule
// can match (backtracking over all alternatives), then applies the
// selection rules: longest match, earlier rule on a tie, trailing context
// counted in the length but not in the token, and no empty tokens. A way
// takes the mark of the first lazy quantifier whose body it reads a byte
// in (not the first byte of an iteration of a greedy loop around it);
// where a way of a rule ends a non-empty match, the rule's ways that carry
// its mark, or all marked ones when it carries none, end too (see
// dfa.cpp). Anchors include the word boundaries and edges, and `$` before
// "\r\n". At equal length a rule's top-level alternative that starts or
// ends with an anchor wins, by its rank (see anchor_rank in parser.cpp),
// then the earlier rule.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "program.h"
#include "reflex/matcher.h"

namespace {

const char alphabet[] = {'a', 'b', 'A', '\n', '\r'};
const int letters = sizeof alphabet;

std::string shown(char c) {
  return c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
}

struct Node {
  enum Kind { byteset, cat, alt, repeat, bol, eol, word, look } kind;
  std::set<unsigned char> bytes;  // byteset: the bytes it matches (folding applied)
  std::vector<std::shared_ptr<Node>> kids;
  int min = 0, max = 0;  // repeat; max -1 is unbounded
  int lazy = 0;  // a lazy repeat: its number (unique), else 0
  int body = 0;  // byteset: the outermost lazy repeat around it, else 0
  bool unmarked = false;  // a greedy loop around a lazy repeat, in none
  char edge = 0;  // word: 'b', 'B', '<' or '>', as in \b \B \< \>
  std::string text;  // how the node is written
};
using NodePtr = std::shared_ptr<Node>;

class Generator {
 public:
  explicit Generator(std::mt19937& rng) : rng_(rng) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  NodePtr leaf(bool fold) {
    auto n = std::make_shared<Node>();
    n->kind = Node::byteset;
    int what = pick(10);
    if (what < 5) {
      unsigned char c = static_cast<unsigned char>(alphabet[pick(letters)]);
      n->bytes.insert(c);
      if (fold && (c == 'a' || c == 'A')) n->bytes.insert({'a', 'A'});
      n->text = shown(static_cast<char>(c));
    } else if (what < 7) {
      for (int b = 0; b < 256; ++b)
        if (b != '\n') n->bytes.insert(static_cast<unsigned char>(b));
      n->text = ".";
    } else {
      bool negate = pick(3) == 0;
      std::set<unsigned char> s;
      std::string body;
      for (char c : alphabet)
        if (pick(2)) {
          s.insert(static_cast<unsigned char>(c));
          body += shown(c);
        }
      if (body.empty()) {
        s.insert('b');
        body = "b";
      }
      if (fold && (s.count('a') || s.count('A'))) s.insert({'a', 'A'});
      if (negate) {
        std::set<unsigned char> all;
        for (int b = 0; b < 256; ++b)
          if (!s.count(static_cast<unsigned char>(b))) all.insert(static_cast<unsigned char>(b));
        s = all;
      }
      n->bytes = s;
      n->text = std::string("[") + (negate ? "^" : "") + body + "]";
    }
    return n;
  }

  NodePtr expr(int depth, bool fold, bool multiline) {
    int what = depth <= 0 ? 0 : pick(13);
    if (what <= 3) return leaf(fold);
    auto n = std::make_shared<Node>();
    if (what <= 5) {
      n->kind = Node::cat;
      n->kids = {expr(depth - 1, fold, multiline), expr(depth - 1, fold, multiline)};
      n->text = n->kids[0]->text + n->kids[1]->text;
    } else if (what <= 7) {
      n->kind = Node::alt;
      n->kids = {expr(depth - 1, fold, multiline), expr(depth - 1, fold, multiline)};
      n->text = "(?:" + n->kids[0]->text + "|" + n->kids[1]->text + ")";
    } else if (what <= 9) {
      n->kind = Node::repeat;
      n->kids = {expr(depth - 1, fold, multiline)};
      const char* q;
      switch (pick(5)) {
        case 0: n->min = 0, n->max = -1, q = "*"; break;
        case 1: n->min = 1, n->max = -1, q = "+"; break;
        case 2: n->min = 0, n->max = 1, q = "?"; break;
        case 3: n->min = 1, n->max = 2, q = "{1,2}"; break;
        default: n->min = 2, n->max = -1, q = "{2,}"; break;
      }
      n->lazy = pick(4) == 0 ? ++lazies_ : 0;
      n->text = "(?:" + n->kids[0]->text + ")" + q + (n->lazy ? "?" : "");
    } else if (what == 10) {
      n->kind = Node::bol;
      n->text = "^";
      (void)multiline;
    } else if (what == 11) {
      n->kind = Node::eol;
      n->text = "$";
    } else {
      n->kind = Node::word;
      n->edge = "bB<>"[pick(4)];
      n->text = std::string("\\") + n->edge;
    }
    return n;
  }

  // A rule, optionally with trailing context; some rules fold case.
  NodePtr rule(bool multiline) {
    bool fold = pick(5) == 0;
    NodePtr body = expr(3, fold, multiline);
    if (pick(5) == 0) {
      auto la = std::make_shared<Node>();
      la->kind = Node::look;
      la->kids = {expr(2, fold, multiline)};
      la->text = "(?=" + la->kids[0]->text + ")";
      auto c = std::make_shared<Node>();
      c->kind = Node::cat;
      c->kids = {body, la};
      c->text = body->text + la->text;
      body = c;
      if (pick(3) == 0) {  // one alternative with trailing context, one without
        auto a = std::make_shared<Node>();
        a->kind = Node::alt;
        a->kids = {body, expr(2, fold, multiline)};
        a->text = body->text + "|" + a->kids[1]->text;
        body = a;
      }
    }
    if (fold) body->text = "(?i:" + body->text + ")";
    note_lazy(body, 0);
    return body;
  }

  // Sets the fields that say where lazy repeats are.
  static bool note_lazy(const NodePtr& n, int lazy) {
    if (n->kind == Node::byteset) n->body = lazy;
    int inner = lazy != 0 ? lazy : n->lazy;
    bool has = n->lazy != 0;
    for (auto& kid : n->kids) has = note_lazy(kid, inner) || has;
    n->unmarked = n->kind == Node::repeat && n->max < 0 && n->lazy == 0 && lazy == 0 && has;
    return has;
  }

 private:
  std::mt19937& rng_;
  int lazies_ = 0;
};

// A way to match: where it ends, where its trailing context starts (-1:
// none), its mark (0: none), the byte at which it took it, whether it has
// just entered an iteration of a greedy loop around a lazy repeat, the
// rank of the rule's alternative it goes through, and whether it has met
// an assertion on the next byte since its last byte (the DFA holds such a
// way as a pending element there, which the lazy quantifiers can end).
struct End {
  int end, context, lazy, marked;
  bool bare;
  int rank;
  bool pending;
  bool operator<(const End& o) const {
    return std::tie(end, context, lazy, marked, bare, rank, pending) <
           std::tie(o.end, o.context, o.lazy, o.marked, o.bare, o.rank, o.pending);
  }
};
using Ends = std::set<End>;

class Reference {
 public:
  Reference(const std::string& text, bool multiline) : t_(text), n_(static_cast<int>(text.size())), m_(multiline) {}

  Ends match(const NodePtr& node, const End& at) const {
    const int i = at.end;
    Ends out;
    auto here = [&](int end) { return End{end, at.context, at.lazy, at.marked, at.bare, at.rank, at.pending}; };
    auto pending = [&](int end) {
      End e = here(end);
      e.pending = true;
      return e;
    };
    switch (node->kind) {
      case Node::byteset:
        if (i < n_ && node->bytes.count(static_cast<unsigned char>(t_[i]))) {
          End e = here(i + 1);
          e.bare = e.pending = false;
          if (!at.bare && at.lazy == 0 && node->body != 0) e.lazy = node->body, e.marked = i;
          out.insert(e);
        }
        break;
      case Node::bol:
        if (i == 0 || (m_ && t_[i - 1] == '\n')) out.insert(here(i));
        break;
      case Node::eol:
        if (i == n_ || (m_ && (t_[i] == '\n' || (t_[i] == '\r' && i + 1 < n_ && t_[i + 1] == '\n'))))
          out.insert(pending(i));
        break;
      case Node::word: {
        auto word = [&](int k) { return k >= 0 && k < n_ && t_[k] != '\n' && t_[k] != '\r'; };
        bool before = word(i - 1), after = word(i);
        bool holds = node->edge == 'b'   ? before != after
                     : node->edge == 'B' ? before == after
                     : node->edge == '<' ? !before && after
                                         : before && !after;
        if (holds) out.insert(pending(i));
        break;
      }
      case Node::look: {
        End start = at;
        start.context = i;
        out = match(node->kids[0], start);
        break;
      }
      case Node::cat: {
        Ends cur{at};
        for (auto& kid : node->kids) cur = step(kid, cur);
        out = cur;
        break;
      }
      case Node::alt:
        for (auto& kid : node->kids)
          for (auto& e : match(kid, at)) out.insert(e);
        break;
      case Node::repeat: {
        // An iteration of a greedy loop around a lazy repeat (and the one
        // before the loop in x+) starts bare; leaving the loop ends that.
        auto enter = [&](const Ends& from, bool bare) {
          if (!bare) return from;
          Ends b;
          for (End e : from) {
            e.bare = true;
            b.insert(e);
          }
          return b;
        };
        Ends cur{at};
        for (int k = 0; k < node->min; ++k)
          cur = step(node->kids[0], enter(cur, node->unmarked && node->min == 1));
        out = cur;
        Ends frontier = cur;
        for (int k = node->min; node->max < 0 || k < node->max; ++k) {
          Ends next;
          for (auto& e : step(node->kids[0], enter(frontier, node->unmarked)))
            if (!out.count(e)) next.insert(e);
          if (next.empty()) break;
          out.insert(next.begin(), next.end());
          frontier = next;
        }
        if (node->unmarked) {
          Ends left;
          for (End e : out) {
            e.bare = false;
            left.insert(e);
          }
          out = left;
        }
        break;
      }
    }
    return out;
  }

  Ends step(const NodePtr& node, const Ends& from) const {
    Ends out;
    for (auto& e : from)
      for (auto& r : match(node, e)) out.insert(r);
    return out;
  }

 private:
  const std::string& t_;
  int n_;
  bool m_;
};

std::string show(const std::string& s) {
  std::string out;
  for (char c : s) out += shown(c);
  return out;
}

// The longest match of a rule at p that its lazy quantifiers leave (where
// a way that is left ends a non-empty match with a mark, or none, the ways
// that carry that mark there, or any, end too): its length, the best rank
// of the ways that end there, and where its token ends: the whole match
// when a way without trailing context ends there, else the longest head
// that leaves some context, else the whole match, as in RE/flex (the lazy
// quantifiers do not choose among heads that end alike).
struct Longest {
  int len = 0, rank = 0, token = 0;
};
Longest longest(const Ends& ends, int p) {
  std::vector<End> left(ends.begin(), ends.end());
  Longest best;
  best.token = p;
  for (int k = p; !left.empty(); ++k) {
    auto cut = [&](const End& e, const std::set<int>& marks) {
      return k > p && e.lazy != 0 && e.marked <= k && (marks.count(0) || marks.count(e.lazy));
    };
    // The ways that end here without a pending assertion end the pending
    // ones that they cut; the rest end here too, then all cut the others.
    std::set<int> marks, all;
    for (auto& e : left)
      if (e.end == k && !e.pending) marks.insert(e.lazy);
    all = marks;
    std::vector<End> on;
    for (auto& e : left) {
      if (e.end != k || (e.pending && cut(e, marks))) continue;
      if (k - p > best.len) best = Longest{k - p, 0, p};
      best.rank = std::max(best.rank, e.rank);
      all.insert(e.lazy);
    }
    for (auto& e : left)
      if (e.end > k && !cut(e, all)) on.push_back(e);
    left.swap(on);
  }
  int head = -1;
  for (auto& e : ends)
    if (e.end == p + best.len) head = std::max(head, e.context < 0 || e.context == e.end ? -1 : e.context);
  for (auto& e : ends)
    if (e.end == p + best.len && e.context < 0) head = -1;
  best.token = head >= 0 ? head : p + best.len;
  return best;
}

// The rank of a top-level alternative of a rule by the anchors it starts
// and ends with: 4 for `$` at the end, 3 for `^` at the start, 2 for a word
// boundary or edge at the end, 1 for one at the start, else 0.
int anchor_rank(const NodePtr& alt) {
  NodePtr first = alt, last = alt;
  while (first->kind == Node::cat) first = first->kids.front();
  while (last->kind == Node::cat || last->kind == Node::look) last = last->kids.back();
  int rank = first->kind == Node::bol ? 3 : first->kind == Node::word ? 1 : 0;
  return std::max(rank, last->kind == Node::eol ? 4 : last->kind == Node::word ? 2 : 0);
}

// The ways of a rule, each with the rank of its top-level alternative.
Ends rule_ways(const Reference& ref, const NodePtr& rule, int p) {
  if (rule->kind == Node::alt) {
    Ends all;
    for (auto& kid : rule->kids)
      for (auto& e : rule_ways(ref, kid, p)) all.insert(e);
    return all;
  }
  return ref.match(rule, End{p, -1, 0, 0, false, anchor_rank(rule), false});
}

// The tokens as "rule:text" (rule 0: a byte no rule matched).
std::vector<std::string> reference_scan(const std::vector<NodePtr>& rules, const std::string& text,
                                        bool multiline) {
  Reference ref(text, multiline);
  std::vector<std::string> out;
  int n = static_cast<int>(text.size());
  int p = 0;
  while (p < n) {
    Longest best;
    int best_rule = 0;
    for (size_t r = 0; r < rules.size(); ++r) {
      Longest got = longest(rule_ways(ref, rules[r], p), p);
      if (got.len > best.len || (got.len == best.len && got.len > 0 && got.rank > best.rank)) {
        best = got;
        best_rule = static_cast<int>(r + 1);
      }
    }
    int token_end = best_rule ? best.token : p;
    if (token_end > p) {
      out.push_back(std::to_string(best_rule) + ":" + show(text.substr(p, token_end - p)));
      p = token_end;
    } else {
      out.push_back("0:" + show(text.substr(p, 1)));
      ++p;
    }
  }
  return out;
}

std::vector<std::string> engine_scan(const reflex::Pattern& pattern, const std::string& text,
                                     bool interactive) {
  std::istringstream in(text);
  reflex::Matcher m(pattern, interactive ? reflex::Input(in) : reflex::Input(text));
  if (interactive) m.interactive();
  std::vector<std::string> out;
  for (size_t guard = 0; guard <= text.size(); ++guard) {
    size_t r = m.scan();
    if (r != 0) {
      out.push_back(std::to_string(r) + ":" + show(m.str()));
    } else if (m.at_end()) {
      break;
    } else {
      out.push_back("0:" + show(std::string(1, static_cast<char>(m.input()))));
    }
  }
  return out;
}

// Every layout of the DFA tables that a pattern can have: all that fit,
// then fewer and fewer, down to the one of DFAs above 256 states.
const reflex::detail::Layouts layouts[] = {
    {true, true, true}, {true, true, false}, {true, false, false}, {false, false, false}};

// Compares the engine, under every layout, with the reference on each text;
// false after the first difference, which it reports.
bool agrees(const std::vector<NodePtr>& rules, const std::string& regex, bool multiline,
            const std::vector<std::string>& texts) {
  std::vector<reflex::Pattern> patterns;
  try {
    for (const auto& layout : layouts) patterns.push_back(reflex::detail::PatternMaker::make(regex, layout));
  } catch (const std::exception& e) {
    ADD_FAILURE() << "pattern " << show(regex) << " rejected: " << e.what();
    return false;
  }
  for (size_t k = 0; k < texts.size(); ++k) {
    const std::string& text = texts[k];
    auto want = reference_scan(rules, text, multiline);
    for (size_t l = 0; l < patterns.size(); ++l) {
      bool interactive = k + 1 == texts.size();
      auto got = engine_scan(patterns[l], text, interactive);
      if (want != got) {
        std::string w, g;
        for (auto& s : want) w += " " + s;
        for (auto& s : got) g += " " + s;
        ADD_FAILURE() << "pattern " << show(regex) << " (" << patterns[l].states() << " states, layout " << l
                      << ") on \"" << show(text) << "\"" << (interactive ? " (interactive)" : "")
                      << "\n  reference:" << w << "\n  engine:   " << g;
        return false;
      }
    }
  }
  return true;
}

TEST(LexgenDifferential, RandomPatternsAgreeWithReference) {
  std::mt19937 rng(20240613);
  Generator gen(rng);
  const int patterns = 2500;
  int failures = 0;
  for (int i = 0; i < patterns && failures < 5; ++i) {
    bool multiline = gen.pick(4) != 0;
    int nrules = 1 + gen.pick(3);
    std::vector<NodePtr> rules;
    std::string regex = multiline ? "(?m)" : "";
    for (int r = 0; r < nrules; ++r) {
      rules.push_back(gen.rule(multiline));
      regex += (r ? "|(" : "(") + rules.back()->text + ")";
    }
    std::vector<std::string> texts(6);
    for (std::string& text : texts) {
      int len = gen.pick(11);
      for (int j = 0; j < len; ++j) text += alphabet[gen.pick(letters)];
    }
    if (!agrees(rules, regex, multiline, texts)) ++failures;
  }
}

// Patterns of 300 to several thousand states, as keyword-heavy scanners
// have: many words beside a rule for names, and the DFAs that must
// remember the last few bytes ([ab]*a[ab]{k}).
NodePtr byte_node(const std::set<unsigned char>& bytes, const std::string& text) {
  auto n = std::make_shared<Node>();
  n->kind = Node::byteset;
  n->bytes = bytes;
  n->text = text;
  return n;
}
NodePtr join(Node::Kind kind, const std::vector<NodePtr>& kids) {
  auto n = std::make_shared<Node>();
  n->kind = kind;
  n->kids = kids;
  for (size_t i = 0; i < kids.size(); ++i) n->text += (kind == Node::alt && i > 0 ? "|" : "") + kids[i]->text;
  if (kind == Node::alt) n->text = "(?:" + n->text + ")";
  return n;
}
NodePtr repeat(const NodePtr& kid, int min, int max) {
  auto n = std::make_shared<Node>();
  n->kind = Node::repeat;
  n->kids = {kid};
  n->min = min;
  n->max = max;
  n->text = "(?:" + kid->text + ")" +
            (max < 0 ? (min == 0 ? "*" : "+") : "{" + std::to_string(min) + "," + std::to_string(max) + "}");
  return n;
}

TEST(LexgenDifferential, LargeDfasAgreeWithReference) {
  std::mt19937 rng(77);
  Generator gen(rng);
  const NodePtr a = byte_node({'a'}, "a"), ab = byte_node({'a', 'b'}, "[ab]");
  const NodePtr letter = byte_node({'a', 'b', 'c', 'd', 'e', 'f', 'A'}, "[a-fA]");
  int failures = 0;
  for (int round = 0; round < 12 && failures < 3; ++round) {
    std::vector<NodePtr> rules;
    std::vector<std::string> words;
    if (round % 2 == 0) {
      // Keywords, a name rule after them, and a random rule.
      std::vector<NodePtr> alts;
      const int count = 200 + 100 * round;
      for (int i = 0; i < count; ++i) {
        std::string w;
        std::vector<NodePtr> letters;
        for (int len = 3 + gen.pick(6); len > 0; --len) {
          const char c = "abcdefA"[gen.pick(7)];
          w += c;
          letters.push_back(byte_node({static_cast<unsigned char>(c)}, std::string(1, c)));
        }
        words.push_back(w);
        alts.push_back(join(Node::cat, letters));
      }
      rules = {join(Node::alt, alts), repeat(letter, 1, -1), gen.rule(true)};
    } else {
      // The k-th byte from the end of the token is an "a".
      const int k = 8 + round / 2 % 4;
      rules = {join(Node::cat, {repeat(ab, 0, -1), a, repeat(ab, k, k)}), repeat(letter, 1, 2), gen.rule(true)};
    }
    std::string regex = "(?m)";
    for (size_t r = 0; r < rules.size(); ++r) regex += (r ? "|(" : "(") + rules[r]->text + ")";
    std::vector<std::string> texts(5);
    for (std::string& text : texts) {
      while (text.size() < 40) {
        if (!words.empty() && gen.pick(2))
          text += words[gen.pick(static_cast<int>(words.size()))];
        else
          text += alphabet[gen.pick(letters)];
      }
    }
    const size_t states = reflex::Pattern(regex).states();
    EXPECT_GE(states, 300u) << show(regex);
    if (!agrees(rules, regex, true, texts)) ++failures;
  }
}

}  // namespace
