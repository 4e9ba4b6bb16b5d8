// Operator layering and extended-BNF rewriting.
#include <gtest/gtest.h>

#include "declarations.hpp"
#include "operators.hpp"
#include "parse_text.hpp"
#include "tables.hpp"

namespace {

// Messages that rewriting prints to either stream are captured and thrown away. Only the printed
// rules are returned.
std::string rewritten(const std::string& text) {
  std::string rules;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  with_rewritten(text, [&](ast::prog_node* p) { rules = rules_text(p->f3_); });
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  return rules;
}

// Two priorities, all yfx: '+' and '-' share the first line, which is the loosest level, and '*'
// is one level tighter.
const std::string ops = "%type <E> exp\n%operator <yfx> '+' '-'\n%operator <yfx> '*'\n";

// The '+' alternative stays in exp with its right operand moved down to exp_1, and exp gets the
// chain rule exp: exp_1 <$1>. The "*" alternative moves to exp_1, and ?n? sinks to the innermost
// level exp_2. Written in double quotes, "*" still counts as the '*' operator.
TEST(ReorderRules, LevelsFromLoosestToTightest) {
  EXPECT_EQ(rewritten(ops + "%%\n%%\nexp = exp '+' exp <a($1,$3)> | exp \"*\" exp <m($1,$3)> | ?n? <n($1)> ;\n"),
            "exp: exp '+' exp_1 <a($1,$3)>\n"
            "exp: exp_1 <$1>\n"
            "exp_2: ?n? <n($1)>\n"
            "exp_1: exp_1 \"*\" exp_2 <m($1,$3)>\n"
            "exp_1: exp_2 <$1>\n");
}

TEST(ReorderRules, KindsGiveAssociativity) {
  // Without operators nothing is layered.
  EXPECT_EQ(rewritten("%%\n%%\nexp = exp '+' exp | 'n' ;\n"), "exp: exp '+' exp\nexp: 'n'\n");
  // With a single level: xfx moves both operands down to exp_1, xfy moves only the left one, and
  // yfx moves only the right one.
  for (auto kind : {std::make_pair("xfx", "exp_1 '+' exp_1"), std::make_pair("xfy", "exp_1 '+' exp"),
                    std::make_pair("yfx", "exp '+' exp_1")}) {
    EXPECT_EQ(rewritten(std::string("%operator <") + kind.first + "> '+'\n%%\n%%\n"
                        "exp = exp '+' exp | 'n' ;\n"),
              std::string("exp: ") + kind.second + "\nexp: exp_1 <$1>\nexp_1: 'n'\n");
  }
}

TEST(ReorderRules, PrefixPostfixAndATerminalOfBothKinds) {
  // Infix '-' is yfx at level 0. Prefix '-' (fy) and '~' (fx) share level 1: fy keeps its operand
  // at e_1, and fx moves it down to e_2. Postfix '!' (yf) sits at e_2 with its operand at e_2.
  EXPECT_EQ(rewritten("%operator <yfx> '-'\n%operator <fy> '-' <fx> '~'\n%operator <yf> '!'\n"
                      "%%\n%%\ne = e '-' e | '-' e | '~' e | e '!' | '+' e | 'n' ;\n"),
            "e: e '-' e_1\n"
            "e: e_1 <$1>\n"
            "e_3: '+' e\n"  // no prefix kind: sinks unchanged to the innermost level
            "e_3: 'n'\n"
            "e_2: e_2 '!'\n"
            "e_2: e_3 <$1>\n"
            "e_1: '-' e_1\n"
            "e_1: '~' e_2\n"
            "e_1: e_2 <$1>\n");
}

TEST(ReorderRules, GroupsSplitByKindAndPriority) {
  // The first group holds only level-0 operators and becomes exp_var. The second mixes '+' (level
  // 0) with '*' (level 1), so it is split into exp_var_1 in exp and exp_1_var in exp_1, and both
  // copies keep action c.
  EXPECT_EQ(rewritten(ops + "%%\n%%\nexp = exp ('+' | '-') exp <b($1,$2,$3)> | exp ('+' | '*') exp <c($1,$3)> | 'n' ;\n"),
            "exp: exp exp_var exp_1 <b($1,$2,$3)>\n"
            "exp: exp exp_var_1 exp_1 <c($1,$3)>\n"  // the '+' split off the second group
            "exp: exp_1 <$1>\n"
            "exp_2: 'n'\n"
            "exp_1: exp_1 exp_1_var exp_2 <c($1,$3)>\n"
            "exp_1: exp_2 <$1>\n"
            "exp_var: '+'\n"
            "exp_var: '-'\n"
            "exp_var_1: '+'\n"
            "exp_1_var: '*'\n");
}

TEST(ReorderRules, LevelNamesSkipTakenNamesAndRulesWithoutOperatorsStay) {
  // exp_1 is already a rule, so the new level is named exp_2. The user's exp_1, with no operators,
  // keeps its two alternatives unchanged.
  EXPECT_EQ(rewritten("%operator <xfy> '^'\n%%\n%%\nexp = exp '^' exp | exp_1 ;\nexp_1 = 'n' | ;\n"),
            "exp: exp_2 '^' exp\n"
            "exp: exp_2 <$1>\n"
            "exp_1: 'n'\n"
            "exp_1: \n"
            "exp_2: exp_1\n");
}

TEST(ReorderRules, OneLevelPerPriorityInUse) {
  // Three priorities are declared but only '^' occurs, so exactly one extra level, e_1, is made.
  EXPECT_EQ(rewritten("%operator <yfx> '+'\n%operator <yfx> '*'\n%operator <yfx> '^'\n%%\n%%\n"
                      "e = e '^' e | 'n' ;\n"),
            "e: e '^' e_1\ne: e_1 <$1>\ne_1: 'n'\n");
}

TEST(ReorderRules, CopiesShareTheActionOfTheirAlternative) {
  // Freeing the tree frees the shared action once (checked under the
  // sanitizers); the copy prints it like any alternative.
  with_tree("%operator <yfx> '+'\n%operator <yfx> '*'\n%%\n%%\ne = e ('+' | '*') e <f($1)> | 'n' ;\n",
            [](ast::prog_node* p) {
              collect_decls(p->f1_);
              symbols["e"];
              // symbols["e"] creates the table entry for e before reorder_rules is called. The
              // levels made by reorder_rules end up in new_rules.
              reorder_rules(p->f3_);
              auto rule = dynamic_cast<ast::grmrule_node*>(*p->f3_);
              auto copy = dynamic_cast<copy_xrule_node*>(rule->f2_[0]);
              ASSERT_NE(copy, nullptr);
              auto level = dynamic_cast<ast::grmrule_node*>(new_rules[1]);  // e_2, then e_1
              auto original = dynamic_cast<ast::xrule_node*>(level->f2_[0]);
              // The copy and the original hold the same action pointer, not two equal actions.
              EXPECT_EQ(copy->f2_, original->f2_);
              EXPECT_EQ(copy->yyloc.first.line, 0);
              // Splicing new_rules into the tree puts the level rules under the tree that
              // with_tree frees. Clearing new_rules afterwards leaves nothing behind for a later
              // test.
              p->f3_ = ast::cons(p->f3_, new_rules);
              new_rules = nullptr;
            });
}

TEST(SplitRules, RepetitionsWithAndWithoutActions) {
  // The body { ',' item } becomes list_rep_1, and list_rep gets an empty alternative plus a
  // left-recursive one. Without an action in the body, the recursive alternative gets no action.
  EXPECT_EQ(rewritten("%%\n%%\nlist = item { ',' item } ;\nitem = 'i' ;\n"),
            "list: item list_rep\nitem: 'i'\nlist_rep_1: ',' item\nlist_rep: \n"
            "list_rep: list_rep list_rep_1\n");
  // Once the body has an action, the recursive alternative builds a list with cons($1,$2).
  EXPECT_EQ(rewritten("%%\n%%\nlist = item { ',' item <$2> } ;\nitem = 'i' ;\n"),
            "list: item list_rep\nitem: 'i'\nlist_rep_1: ',' item <$2>\nlist_rep: \n"
            "list_rep: list_rep list_rep_1 <cons($1,$2)>\n");
  // With "}-" (one or more), the base alternative is list_rep_1 <cons($1)> instead of the empty
  // one.
  EXPECT_EQ(rewritten("%%\n%%\nlist = item { ',' item <$2> }- ;\nitem = 'i' ;\n"),
            "list: item list_rep\nitem: 'i'\nlist_rep_1: ',' item <$2>\nlist_rep: list_rep_1 <cons($1)>\n"
            "list_rep: list_rep list_rep_1 <cons($1,$2)>\n");
}

TEST(SplitRules, InnerGroupsFirstAndLabelsInNames) {
  // The inner [ 'd' ] becomes program_opt before the repetition around it. Label x gives
  // program_varx, and label y gives program_repy with element program_repelem_y. Unlabelled groups
  // take suffixes _1, _2, _3 in the order they are made.
  EXPECT_EQ(rewritten("%%\n%%\nprogram = { [ 'd' ] ';' } x: ( 'a' ) ( 'b' ) { 'c' } y: { 'e' } ;\n"),
            "program: program_rep program_varx program_var program_rep_2 program_repy\n"
            "program_opt: \n"
            "program_opt: 'd'\n"
            "program_rep_1: program_opt ';'\n"
            "program_rep: \n"
            "program_rep: program_rep program_rep_1\n"
            "program_varx: 'a'\n"
            "program_var: 'b'\n"
            "program_rep_3: 'c'\n"
            "program_rep_2: \n"
            "program_rep_2: program_rep_2 program_rep_3\n"
            "program_repelem_y: 'e'\n"
            "program_repy: \n"
            "program_repy: program_repy program_repelem_y\n");
}

}  // namespace
