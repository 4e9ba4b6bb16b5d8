// Matching cases where lexgen follows RE/flex, each decided by running
// RE/flex 6.3.0. The same source is built against lexgen's run-time in
// every build and, in the RE/flex build, against RE/flex's
// (LEXGEN_CASES_WITH_REFLEX). A row holds lexgen's tokens and, when it is a
// kept difference (listed in docs/lexgen.md), RE/flex's, so that the RE/flex
// build shows the difference is still there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan_util.h"

namespace {

struct Row {
  const char* regex;
  const char* text;
  const char* tokens;  // "rule:text" separated by blanks (0: a byte no rule matched)
  const char* reflex;  // RE/flex's tokens where they differ (a kept difference), else nullptr
};

std::string scanned(const char* regex, const char* text) {
  std::string out;
  for (const std::string& t : tokens(reflex::Pattern(regex), reflex::Input(text))) out += (out.empty() ? "" : " ") + t;
  return out;
}

void check(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
#ifdef LEXGEN_CASES_WITH_REFLEX
    const char* want = r.reflex ? r.reflex : r.tokens;
#else
    const char* want = r.tokens;
#endif
    EXPECT_EQ(scanned(r.regex, r.text), want) << r.regex << " on \"" << r.text << "\"";
  }
}

#ifdef LEXGEN_CASES_WITH_REFLEX
const bool with_reflex = true;
#else
const bool with_reflex = false;
#endif

// A path that enters the body of a lazy quantifier takes its mark; where
// the rule matches on a marked path, the paths with that mark end, and
// where it matches on an unmarked one, all marked paths end. Most rows end
// with a rule "\n" after the lazy one, as a scanner has rules after it.
TEST(ReflexCases, LazyQuantifiers) {
  check({
      {"(a??b?b)|(\n)", "abb", "1:ab 1:b", nullptr},
      {"(a(a|b)*?a?)|(\n)", "aa", "1:aa", nullptr},
      {"(((a|b)*?b)*)|(\n)", "abaaab", "1:abaaab", nullptr},
      {"(ab|a.*?c)|(\n)", "abxc", "1:ab 0:x 0:c", nullptr},
      {"(<[^>]*?>|<[p-q]+)|(\n)", "<pq>", "1:<pq 0:>", nullptr},
      {"(h.*?i+)|(\n)", "hiixi", "1:hii 0:x 0:i", nullptr},
      // Only the paths through the lazy body are marked: "ab" reaches b+
      // without it.
      {"(a.*?b+)|(\n)", "axbbb", "1:axb 0:b 0:b", nullptr},
      {"(a.*?b+)|(\n)", "abbb", "1:abbb", nullptr},
      {"(a.*?b|a.*?c)|(\n)", "axcxb", "1:axcxb", nullptr},
      {"(x.*?c|x.*?b)|(\n)", "xbxc", "1:xb 1:xc", nullptr},
      {"(a.*?b)|(abc)|(\n)", "abcb", "2:abc 0:b", nullptr},
      {"(/\\*(.|\n)*?\\*/)|(.|\n)", "/* a\n*/ */", "1:/* a\n*/ 2:  2:* 2:/", nullptr},
      {"(a*?)|(\n)", "aa", "1:a 1:a", nullptr},
      {"(x{3}?)|(\n)", "xxxx", "1:xxx 0:x", nullptr},
      {"(a{2,3}?)|(\n)", "aaaaa", "1:aa 1:aa 0:a", nullptr},
      // A greedy loop around a lazy quantifier enters it unmarked.
      {"((a.*?b)*)|(\n)", "axbaxb", "1:axb 1:axb", nullptr},
      {"(a(.*?b)*)|(\n)", "axbxbx", "1:axbxb 0:x", nullptr},
      // Kept differences. As the last rule of a pattern, RE/flex lets more
      // paths go on.
      {"(a??b?b)", "abb", "1:ab 1:b", "1:abb"},
      {"(a.*?b+)", "axbbb", "1:axb 0:b 0:b", "1:axbbb"},
      // A lazy quantifier repeated by a count or right inside a greedy
      // loop, and one before an anchor in its rule.
      {"((c*?){2,})|(\n)", "cc", "1:cc", "1:c 1:c"},
      {"(((?:..)+?)*)|(\n)", "Aab\r\r", "1:Aa 1:b\r 0:\r", "1:Aab\r 0:\r"},
      {"(?m)(.+?\\b)|(\n)", "AA\rb", "1:AA 1:\r 1:b", "1:AA\rb"},
  });
}

// At equal length a rule whose top-level alternative starts or ends with an
// anchor wins over an earlier one: "$" first, then "^", then a word
// boundary or edge at the end, then one at the start.
TEST(ReflexCases, AnchoredRuleWinsAtEqualLength) {
  check({
      {"(?m)([0-9]*c)|(0c$)|(\n)", "0c\n", "2:0c 3:\n", nullptr},
      {"(?m)(a)|(^a)|(a$)", "a", "3:a", nullptr},
      {"(?m)(a$)|(^a)", "a", "1:a", nullptr},
      {"(?m)(a\\b)|(^a)", "a", "2:a", nullptr},
      {"(?m)(\\ba)|(a\\b)", "a", "2:a", nullptr},
      {"(?m)(a)|(\\ba)", "a", "2:a", nullptr},
      {"(?m)(a)|(b|^a)", "a", "2:a", nullptr},
      {"(?m)(ab)|(a(?=b$))", "ab", "2:a 0:b", nullptr},
      // Only the alternative's own start or end counts, and the longer
      // match still wins.
      {"(?m)(a)|((?:^|x)a)", "a", "1:a", nullptr},
      {"(?m)(a\\n)|(a$\\n)", "a\n", "1:a\n", nullptr},
      {"(?m)(ab)|(^a)", "ab", "1:ab", nullptr},
      // Kept differences: RE/flex never matches "^" after the start of a
      // rule, and ranks an optional anchor as a mandatory one.
      {"(?m)(a)|(\\n^a)", "a\na", "1:a 2:\na", "1:a 0:\n 1:a"},
      {"(?m)(a)|(^?a)", "a", "1:a", "2:a"},
  });
}

// The token of a rule with trailing context: the longest head that leaves
// some of the context, else the whole match.
TEST(ReflexCases, TrailingContextTakesTheLongestHeadBeforeIt) {
  check({
      {"(a+(?=a*))|(\n)", "aaa", "1:aa 1:a", nullptr},
      {"(x(?:ab|a)(?=b?))|(\n)", "xab", "1:xa 0:b", nullptr},
      {"(a(?:b|bc)(?=c?d?))|(\n)", "abcd", "1:abc 0:d", nullptr},
      {"(a(?=b?))|(\n)", "a", "1:a", nullptr},
      // Kept differences, where RE/flex returns a token that takes in its
      // trailing context: an empty head, and a word boundary in the head;
      // and where "$" before trailing context keeps a later "\\b" from
      // matching at the end of the input.
      {"(\\w*\\b(?=\\w))|(\n)", "aAb", "0:a 0:A 0:b", "1:a 0:A 0:b"},
      {"(a.{1,2}\\b(?=\r))|(\n)", "aa\r", "1:aa 0:\r", "1:aa\r"},
      {"(?m)(a$(?=\r))|(a\\b)|(\n)", "a", "2:a", "0:a"},
  });
}

// Kept differences where RE/flex loses what came before the match: "^"
// after less(0) at a line start, and after unput() at the start of the
// input; "\\b" at the start of the part after more(). And after more(), a
// rule that matches only the empty text: RE/flex returns the kept text
// again (a scanner whose action calls yymore() there loops for ever). A
// Pattern outlives the Matcher that uses it, as RE/flex needs.
TEST(ReflexCases, AnchorsAfterLessUnputAndMore) {
  {
    const reflex::Pattern p("(?m)(a)|(^a)|(\n)");
    reflex::Matcher m(p, "\na");
    m.scan();
    EXPECT_EQ(m.scan(), 2u);
    m.less(0);
    EXPECT_EQ(m.scan(), with_reflex ? 1u : 2u);
  }
  {
    const reflex::Pattern p("(?m)(^b)|(b)");
    reflex::Matcher m(p, "b");
    EXPECT_EQ(m.scan(), 1u);
    m.unput('b');
    EXPECT_EQ(m.scan(), with_reflex ? 2u : 1u);
  }
  {
    const reflex::Pattern p("(?m)(\\ba)|(\\bb)|( )");
    reflex::Matcher m(p, " b");
    EXPECT_EQ(m.scan(), 3u);
    m.more();
    EXPECT_EQ(m.scan(), with_reflex ? 0u : 2u);
  }
  {
    const reflex::Pattern p("(?m)(a)|(x*)");
    reflex::Matcher m(p, "ab");
    EXPECT_EQ(m.scan(), 1u);
    m.more();
    EXPECT_EQ(m.scan(), with_reflex ? 2u : 0u);
    EXPECT_EQ(m.size(), 1u);
  }
}

}  // namespace
