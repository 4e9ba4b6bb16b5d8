// Named references in grammar actions become positions.
#include <gtest/gtest.h>

#include "collect.hpp"
#include "named_refs.hpp"
#include "parse_text.hpp"
#include "symbol_checks.hpp"

namespace {

// The grammar section of `text` after named references were resolved.
std::string resolved(const std::string& text) {
  // The two empty "%%" sections come first, so the whole of `text` is read as the grammar section;
  // rules_text then prints each alternative as its own "name: elements <action>" line.
  std::string out;
  with_tree("%%\n%%\n" + text, [&](ast::prog_node* p) {
    collect_defsymbols(p->f3_);
    replace_refs(p->f3_);
    out = rules_text(p->f3_);
  });
  return out;
}

// In the first rule, $term becomes $3 because term is the third element, and the label l names the
// first element, so $l becomes $1. In term's own rule, $term is the rule's own name and becomes
// $$, while $x becomes $1.
TEST(ReplaceRefs, ElementsLabelsAndTheRulesOwnName) {
  EXPECT_EQ(resolved("expr = expr '+' term <add($1, $term)> | l: expr '*' term <$l> ;\n"
                     "term = x <f($term, $x)> ;\nx = 'x' ;\n"),
            "expr: expr '+' term <add($1,$3)>\n"
            "expr: expr '*' term <$1>\n"
            "term: x <f($$,$1)>\n"
            "x: 'x'\n");
}

// rules_text prints code blocks only as {code}, so the second case reads the lexemes of the code
// block itself and joins them. There $['+'] is element 1 and $a is element 2.
TEST(ReplaceRefs, BracketedTerminalsAndCode) {
  EXPECT_EQ(resolved("s = '+' ?id? \"==\" %{ $$ = $['+'] + $[?id?] + $[\"==\"] + $2 + @$; %} ;\n"),
            "s: '+' ?id? \"==\" {code}\n");
  with_tree("%%\n%%\ns = '+' a %{ $$ = f($['+'], $a); %} ;\na = 'a' ;\n", [](ast::prog_node* p) {
    replace_refs(p->f3_);
    // Steps from the first rule to its first alternative to reach that alternative's code block.
    auto x = dynamic_cast<ast::xrule_node*>(*dynamic_cast<ast::grmrule_node*>(*p->f3_)->f2_);
    std::string code;
    for (ast::Code_domain* c : dynamic_cast<ast::gcode_node*>(x->f2_)->f1_)
      if (auto l = dynamic_cast<ast::lexem_node*>(c)) code += l->f1_;
    EXPECT_EQ(code, " $$ = f($1, $2); ");
  });
}

// Inside the labelled group, $g is the group's own name and becomes $$, and $b is the group's
// first element. Outside the group, $g becomes $2 and $a becomes $1.
TEST(ReplaceRefs, GroupsHaveTheirOwnNames) {
  EXPECT_EQ(resolved("s = a g: ( b <f($b, $g)> ) (b <$b>) <h($a, $g)> ;\na = 'a' ;\nb = 'b' ;\n"),
            "s: a (b <f($1,$$)>) (b <$1>) <h($1,$2)>\n"
            "a: 'a'\n"
            "b: 'b'\n");
}

// The "$$" inside the string literal, the positional $1 and @$ all come through untouched.
TEST(ReplaceRefs, TermArgumentsAreSearchedWhole) {
  // Two references and the text between them; positions and $$ unchanged.
  EXPECT_EQ(resolved("s = a b <f($a,$b)> | a <g(\"$$\", $1, @$)> ;\na = 'a' ;\nb = 'b' ;\n"),
            "s: a b <f($1,$2)>\n"
            "s: a <g(\"$$\",$1,@$)>\n"
            "a: 'a'\n"
            "b: 'b'\n");
}

// The name a occurs twice, but the action refers only to the position $2, so the repeated name is
// never looked up.
TEST(ReplaceRefs, AnAmbiguousNameThatIsNotReferencedIsNoError) {
  EXPECT_EQ(resolved("s = a a <$2> ;\na = 'a' ;\n"), "s: a a <$2>\na: 'a'\n");
}

}  // namespace
